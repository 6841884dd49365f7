#pragma once
// Small BMP files made in the tests: depth maps and patterns with known rows.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/bmp/bmp_headers.h"
#include "core/palette/palette.h"

namespace veldan::test {

struct TestBmp {
  int width = 0;
  int height = 0;
  std::vector<std::vector<std::uint8_t>> rows;  // bottom row first, `width` bytes each
  Palette palette{};                            // the first 256 entries are written
  bool rle8 = false;
  std::int32_t offBits = 1078;  // where the rows start (the table is always at 54)
  // Fields that are only copied, set to distinct values so a lost copy shows.
  std::int32_t sizeImage = 12345;
  std::int32_t xPels = 2835;
  std::int32_t yPels = 2836;
  std::int32_t clrUsed = 256;
  std::int32_t clrImportant = 7;
};

// The whole file: headers, a 256-entry colour table at 54, the rows at offBits
// (uncompressed rows filled with 0xEE up to 4 bytes, or RLE8 with an end-of-row
// pair after every row and an end-of-bitmap pair at the end).
std::string EncodeTestBmp(const TestBmp& bmp);

// A picture of `width` x `height` with every row given by `pixel(x, y)`, y counted
// from the bottom row (0) up.
template <typename F>
TestBmp MakeTestBmp(int width, int height, F pixel) {
  TestBmp bmp;
  bmp.width = width;
  bmp.height = height;
  for (int y = 0; y < height; ++y) {
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) row[static_cast<std::size_t>(x)] = pixel(x, y);
    bmp.rows.push_back(std::move(row));
  }
  return bmp;
}

// Little-endian fields of a file held in a string.
std::uint32_t U32At(const std::string& bytes, std::size_t offset);
std::uint16_t U16At(const std::string& bytes, std::size_t offset);

}  // namespace veldan::test
