#pragma once
// RLE8 pixel data of our own files, in the form the program's row reader takes
// back exactly: every row ends with the end-of-row pair (0, 0), the bitmap with
// the end-of-bitmap pair (0, 1).
#include <cstdint>
#include <span>
#include <vector>

namespace veldan {

// Appends one row: encoded runs (count 1..255, value), absolute runs of 3..255
// bytes with a pad byte after an odd run, then (0, 0). No run reaches past the row.
void EncodeRle8Row(std::span<const std::uint8_t> row, std::vector<std::uint8_t>& out);
// Appends the end-of-bitmap pair after the last row.
void EndRle8Bitmap(std::vector<std::uint8_t>& out);

}  // namespace veldan
