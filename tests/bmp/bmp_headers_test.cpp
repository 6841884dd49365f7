/*
 * Checks the BMP header codec and the row size rule against fixed values. Counting byte patterns
 * go through decoding, where fields are compared one by one, and back through encoding, where the
 * whole array must return. SetStandardHeader is then checked twice, once by its encoded bytes and
 * once over leftover values, and a table of cases covers RowBytes.
 */
#include "core/bmp/bmp_headers.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace veldan {
namespace {

// Every byte differs from every other, so a field read from the wrong offset, a
// swapped pair of fields or a big-endian read shows in the decoded values.
template <std::size_t N>
std::array<std::uint8_t, N> CountingBytes(std::uint8_t first, int step) {
  std::array<std::uint8_t, N> bytes{};
  for (std::size_t i = 0; i < N; ++i) {
    // The cast wraps modulo 256, so a step of -1 works as well: 0xFF, 0xFE, 0xFD and so on.
    bytes[i] = static_cast<std::uint8_t>(first + step * static_cast<int>(i));
  }
  return bytes;
}

TEST(BmpHeaders, FileHeaderFieldsSitAtTheirOffsetsLittleEndian) {
  const auto bytes = CountingBytes<BmpFileHeader::kSize>(0x01, 1);
  const BmpFileHeader header = DecodeFileHeader(bytes);
  // Bytes 0 and 1 are 01 02; with the low byte first they read as 0x0201.
  EXPECT_EQ(header.bfType, 0x0201);
  EXPECT_EQ(header.bfSize, 0x06050403);
  EXPECT_EQ(header.bfReserved1, 0x0807);
  EXPECT_EQ(header.bfReserved2, 0x0A09);
  EXPECT_EQ(header.bfOffBits, 0x0E0D0C0B);
  EXPECT_EQ(EncodeFileHeader(header), bytes);
}

TEST(BmpHeaders, InfoHeaderFieldsSitAtTheirOffsetsLittleEndian) {
  const auto bytes = CountingBytes<BmpInfoHeader::kSize>(0x01, 1);
  const BmpInfoHeader header = DecodeInfoHeader(bytes);
  EXPECT_EQ(header.biSize, 0x04030201);
  EXPECT_EQ(header.biWidth, 0x08070605);
  EXPECT_EQ(header.biHeight, 0x0C0B0A09);
  EXPECT_EQ(header.biPlanes, 0x0E0D);
  EXPECT_EQ(header.biBitCount, 0x100F);
  EXPECT_EQ(header.biCompression, 0x14131211);
  EXPECT_EQ(header.biSizeImage, 0x18171615);
  EXPECT_EQ(header.biXPelsPerMeter, 0x1C1B1A19);
  EXPECT_EQ(header.biYPelsPerMeter, 0x201F1E1D);
  EXPECT_EQ(header.biClrUsed, 0x24232221);
  EXPECT_EQ(header.biClrImportant, 0x28272625);
  // The fields above fix the decoder's offsets, so an equal array here fixes the encoder's too.
  EXPECT_EQ(EncodeInfoHeader(header), bytes);
}

// Counting down from 0xFF keeps the top bit set in all 40 bytes (the last is 0xD8), so sign
// handling shows: the 32-bit fields are signed, the 16-bit ones are not.
TEST(BmpHeaders, HighBitsGiveNegative32BitAndLargeUnsigned16BitFields) {
  const auto fileBytes = CountingBytes<BmpFileHeader::kSize>(0xFF, -1);
  const BmpFileHeader file = DecodeFileHeader(fileBytes);
  EXPECT_EQ(file.bfType, 0xFEFF);
  // Bytes 2 to 5 are FD FC FB FA; the cast gives the unsigned literal the field's signed type.
  EXPECT_EQ(file.bfSize, static_cast<std::int32_t>(0xFAFBFCFDu));
  EXPECT_LT(file.bfSize, 0);
  EXPECT_EQ(file.bfReserved1, 0xF8F9);
  EXPECT_EQ(EncodeFileHeader(file), fileBytes);

  const auto infoBytes = CountingBytes<BmpInfoHeader::kSize>(0xFF, -1);
  const BmpInfoHeader info = DecodeInfoHeader(infoBytes);
  EXPECT_EQ(info.biWidth, static_cast<std::int32_t>(0xF8F9FAFBu));
  EXPECT_EQ(info.biBitCount, 0xF0F1);
  EXPECT_EQ(EncodeInfoHeader(info), infoBytes);
}

TEST(BmpHeaders, WrittenHeaderOfAKnownFileIsByteExact) {
  BmpHeaders headers;
  headers.info.biWidth = 641;
  headers.info.biHeight = 480;
  // 641 pixels of 8 bits fill up to 644 bytes a row.
  headers.info.biSizeImage = 644 * 480;
  // 1078 is 14 + 40 bytes of headers and 256 colour entries of 4 bytes.
  headers.file.bfSize = 1078 + 644 * 480;
  // Called after the sizes are set: it must fill in the constant fields and leave these alone.
  SetStandardHeader(headers);
  const std::array<std::uint8_t, 14> file = {
      0x42, 0x4D,              // "BM"
      0xB6, 0xBB, 0x04, 0x00,  // bfSize 310198
      0x00, 0x00, 0x00, 0x00,  // reserved
      0x36, 0x04, 0x00, 0x00,  // bfOffBits 1078
  };
  EXPECT_EQ(EncodeFileHeader(headers.file), file);
  const std::array<std::uint8_t, 40> info = {
      0x28, 0x00, 0x00, 0x00,  // biSize 40
      0x81, 0x02, 0x00, 0x00,  // biWidth 641
      0xE0, 0x01, 0x00, 0x00,  // biHeight 480
      0x01, 0x00,              // biPlanes
      0x08, 0x00,              // biBitCount
      0x00, 0x00, 0x00, 0x00,  // biCompression
      0x80, 0xB7, 0x04, 0x00,  // biSizeImage 309120
      0x00, 0x00, 0x00, 0x00,  // biXPelsPerMeter
      0x00, 0x00, 0x00, 0x00,  // biYPelsPerMeter
      0x00, 0x01, 0x00, 0x00,  // biClrUsed 256
      0x00, 0x00, 0x00, 0x00,  // biClrImportant
  };
  EXPECT_EQ(EncodeInfoHeader(headers.info), info);
}

TEST(BmpHeaders, StandardHeaderLeavesSizeFieldsOfThePictureShownBefore) {
  BmpHeaders headers;
  headers.file.bfSize = 12345;
  headers.file.bfType = 0x1111;
  headers.file.bfReserved1 = 7;
  headers.file.bfReserved2 = 9;
  headers.file.bfOffBits = 62;
  // Values in field order. Width 333, height 77 and image size 8888 must survive; planes, bit
  // count, compression, resolution and colour counts are set to values the standard header has to
  // replace.
  headers.info = {40, 333, 77, 3, 4, 1, 8888, 11, 12, 16, 5};
  SetStandardHeader(headers);

  EXPECT_EQ(headers.file.bfType, 0x4D42);
  EXPECT_EQ(headers.file.bfSize, 12345);
  EXPECT_EQ(headers.file.bfReserved1, 0);
  EXPECT_EQ(headers.file.bfReserved2, 0);
  EXPECT_EQ(headers.file.bfOffBits, 1078);
  const BmpInfoHeader expected{40, 333, 77, 1, 8, 0, 8888, 0, 0, 256, 0};
  EXPECT_EQ(headers.info, expected);
}

// The byte count is 64-bit because the widest 8-bit row takes 2147483648 bytes, one more than a
// signed 32-bit number holds.
struct RowBytesCase {
  std::int64_t width;
  int bitCount;
  std::int64_t bytes;
};

// Bits are rounded up to whole bytes, then to a multiple of four: 9 pixels of 4 bits are 36 bits,
// 5 bytes, so 8. Widths of zero or less, and bit counts other than 1, 4 and 8 in the table, give
// 0.
TEST(BmpHeaders, RowBytesFillRowsToFourBytes) {
  const RowBytesCase cases[] = {
      {5, 8, 8},
      {640, 8, 640},
      {641, 8, 644},
      {1, 8, 4},
      {2048, 8, 2048},
      {5, 4, 4},
      {8, 4, 4},
      {9, 4, 8},
      {4096, 4, 2048},
      {5, 1, 4},
      {32, 1, 4},
      {33, 1, 8},
      {16384, 1, 2048},
      {0, 8, 0},
      {-5, 8, 0},
      {100, 24, 0},
      {100, 2, 0},
      {100, 0, 0},
      {100, 16, 0},
      // Widths of the full 32-bit range stay exact.
      {2147483647, 8, 2147483648LL},
      {2147483647, 1, 268435456LL},
  };
  for (const RowBytesCase& c : cases) {
    // All cases share this line, so the message names the one that failed.
    EXPECT_EQ(RowBytes(c.width, c.bitCount), c.bytes)
        << "width " << c.width << ", " << c.bitCount << " bits";
  }
}

}  // namespace
}  // namespace veldan
