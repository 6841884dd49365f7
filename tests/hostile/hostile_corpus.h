#pragma once
// Damaged and hostile BMP files, each made by patching a small valid one.
#include <string>
#include <vector>

namespace veldan::test {

struct HostileFile {
  std::string name;   // a short name for test output: letters, digits and '_'
  std::string bytes;  // the whole file
};

// A valid 8-bit picture, 40 x 30, uncompressed, colour table of 256 entries.
std::string ValidBmp();

// Every kind of damage the readers must survive: files cut short anywhere, header
// fields out of range (widths, heights, offsets, bit counts, compressions), RLE8
// data that runs past its row, its buffer or its file, and garbage after "BM".
std::vector<HostileFile> HostileFiles();

}  // namespace veldan::test
