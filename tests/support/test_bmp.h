#pragma once
// The one builder of BMP files for the tests. Every header field is the test's to
// set, and the bytes are laid out by hand, so that the tests do not lean on the
// program's own header encoder and can write any damaged file.
#include <cstdint>
#include <string>
#include <vector>

#include "core/bmp/bmp_headers.h"
#include "core/palette/palette.h"

namespace veldan::test {

struct TestBmp {
  BmpHeaders headers;               // written field by field, as they stand
  std::vector<PaletteEntry> table;  // written from byte 54
  // Pixel rows, bottom row first, stored from bfOffBits: RLE8-encoded when
  // biCompression is 1 (an end-of-row pair after every row, an end-of-bitmap pair
  // after the last), else each row as it is, filled with 0xEE to 4 bytes.
  std::vector<std::vector<std::uint8_t>> rows;
  std::string data;          // bytes written after the rows, exactly as given
  bool fitFileSize = false;  // write bfSize as the length of the file
  // Bytes of the info header: its 40 bytes of fields cut to this (an OS/2 2.x
  // header of 16 to 38 bytes) or followed by zeros up to it (52, 108, 124); the
  // table follows it. biSize is written as the test sets it.
  std::size_t infoHeaderBytes = 40;
  // The rows hold one colour index per pixel, stored packed to biBitCount bits
  // (1 or 4: the leftmost pixel in the most significant bits).
  bool packRows = false;

  int Width() const { return headers.info.biWidth; }
  int Height() const { return headers.info.biHeight; }
  // The two headers: 14 bytes and infoHeaderBytes.
  std::string HeaderBytes() const;
  // The whole file: headers, table, then the rows and data at bfOffBits: a table
  // that runs past it is cut there, a gap before it is filled with zeros. An
  // offset inside the headers leaves the table whole and the rows after it.
  std::string Bytes() const;
};

// An uncompressed picture of width x height and `bitCount` bits per pixel, with
// the full table of its bit count (entry i: red i/2, green 255-i, blue i) and the
// rows straight after it; no rows yet, and bfSize and biSizeImage left 0.
TestBmp PictureBmp(std::int32_t width, std::int32_t height, std::uint16_t bitCount = 8);

// An 8-bit picture of `width` x `height` with every pixel given by `pixel(x, y)`,
// y counted from the bottom row (0) up; 256 table entries, all 0, and fields that
// are only copied set to distinct values so that a lost copy shows.
template <typename F>
TestBmp MakeTestBmp(int width, int height, F pixel);

// The 54 header bytes of an 8-bit picture whose rows would start at 1078, and
// `extra` zero bytes after them: enough for the readers of headers.
std::string HeaderOnlyBmp(std::int32_t width, std::int32_t height, std::size_t extra = 0);

// Little-endian fields of a file held in a string.
std::uint32_t U32At(const std::string& bytes, std::size_t offset);
std::uint16_t U16At(const std::string& bytes, std::size_t offset);

// --- template definitions

TestBmp CopyFieldsBmp(int width, int height);

template <typename F>
TestBmp MakeTestBmp(int width, int height, F pixel) {
  TestBmp bmp = CopyFieldsBmp(width, height);
  for (int y = 0; y < height; ++y) {
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) row[static_cast<std::size_t>(x)] = pixel(x, y);
    bmp.rows.push_back(std::move(row));
  }
  return bmp;
}

}  // namespace veldan::test
