// The one decode of BMP headers both programs read through.
#include "core/bmp/bmp_layout.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/bmp/bmp_reading.h"
#include "core/file/byte_file.h"
#include "support/veldan_run.h"

namespace veldan {
namespace {

void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = (value >> (8 * i)) & 0xFF;
}

struct KindCase {
  std::int32_t size;
  BmpHeaderKind kind;
  std::int64_t programTable;  // where the program's reader takes the colour table
};

// Every size from 16 to 64 is an OS/2 2.x header, odd ones too: its table follows it.
TEST(BmpLayout, HeaderSizesGiveTheirKindAndTheTableAfterThem) {
  using K = BmpHeaderKind;
  const KindCase cases[] = {
      {12, K::kOs2Version1, 54}, {15, K::kUnknown, 54},     {16, K::kOs2Version2, 30},
      {17, K::kOs2Version2, 31}, {36, K::kOs2Version2, 50}, {40, K::kWindows, 54},
      {41, K::kOs2Version2, 55}, {52, K::kWindows, 66},     {63, K::kOs2Version2, 77},
      {64, K::kOs2Version2, 78}, {65, K::kUnknown, 54},     {108, K::kWindows, 122},
      {124, K::kWindows, 138},   {200, K::kUnknown, 54},    {-40, K::kUnknown, 54},
  };
  for (const KindCase& c : cases) {
    EXPECT_EQ(HeaderKindOf(c.size), c.kind) << c.size;
    BmpInfoHeader info;
    info.biSize = c.size;
    EXPECT_EQ(ColorTableOffset(info), c.programTable) << c.size;
  }
}

TEST(BmpLayout, FieldsComeFromTheLayoutOfTheHeadersKind) {
  // OS/2 1.x: 16-bit width and height (a negative height is top-down), bits at 10.
  std::vector<std::uint8_t> old(12, 0);
  Put32(old, 0, 12);
  old[4] = 0x34, old[5] = 0x12, old[6] = 0xFE, old[7] = 0xFF, old[10] = 24;
  const BmpLayout os2 = DecodeBmpLayout(old);
  EXPECT_EQ(os2.kind, BmpHeaderKind::kOs2Version1);
  EXPECT_EQ(os2.width, 0x1234);
  EXPECT_EQ(os2.height, -2);
  EXPECT_EQ(os2.bits, 24);

  // A short OS/2 2.x header: a field it cuts off is 0, whatever bytes follow.
  std::vector<std::uint8_t> cut(40, 0xAA);
  Put32(cut, 0, 18);
  Put32(cut, 4, 300);
  Put32(cut, 8, 200);
  cut[14] = 4, cut[15] = 0;
  const BmpLayout brief = DecodeBmpLayout(cut);
  EXPECT_EQ(brief.kind, BmpHeaderKind::kOs2Version2);
  EXPECT_EQ(brief.width, 300);
  EXPECT_EQ(brief.height, 200);
  EXPECT_EQ(brief.bits, 4);
  EXPECT_EQ(brief.compression, 0);
  EXPECT_EQ(brief.colorsUsed, 0u);
  EXPECT_EQ(brief.FullColorTable(), 16);

  // Windows: compression and colours used are read; a size no BMP has reads as 40.
  for (const std::uint32_t size : {40u, 124u, 300u}) {
    std::vector<std::uint8_t> win(124, 0);
    Put32(win, 0, size);
    Put32(win, 4, 7);
    Put32(win, 8, 0xFFFFFFF0u);
    win[14] = 8;
    Put32(win, 16, 1);
    Put32(win, 32, 17);
    const BmpLayout w = DecodeBmpLayout(win);
    EXPECT_EQ(w.width, 7) << size;
    EXPECT_EQ(w.height, -16) << size;
    EXPECT_EQ(w.compression, 1) << size;
    EXPECT_EQ(w.colorsUsed, 17u) << size;
    EXPECT_EQ(w.ColorTableOffset(), 14 + std::int64_t{size}) << size;
  }
}

struct UnpackCase {
  int bits;
  std::vector<std::uint8_t> packed;
  std::vector<std::uint8_t> pixels;
};

TEST(BmpLayout, UnpacksRowsLeftmostPixelInTheHighBitsAlsoInPlace) {
  const UnpackCase cases[] = {
      {1, {0xA5, 0x80}, {1, 0, 1, 0, 0, 1, 0, 1, 1}},
      {2, {0x1B, 0xC0}, {0, 1, 2, 3, 3}},
      {4, {0x12, 0xF0}, {1, 2, 15}},
  };
  for (const UnpackCase& c : cases) {
    std::vector<std::uint8_t> out(c.pixels.size(), 99);
    UnpackPixels(c.packed, c.bits, out);
    EXPECT_EQ(out, c.pixels) << c.bits << " bits";
    std::vector<std::uint8_t> same = c.packed;
    same.resize(c.pixels.size(), 0);
    UnpackPixels(same, c.bits, same);
    EXPECT_EQ(same, c.pixels) << c.bits << " bits, in place";
  }
  std::vector<std::uint8_t> eight = {7, 8};
  UnpackPixels(std::vector<std::uint8_t>{1, 2}, 8, eight);
  EXPECT_EQ(eight, (std::vector<std::uint8_t>{7, 8}));
}

// The program's reader takes an odd-sized OS/2 2.x header as far as it goes, as it
// does an even one, and stops at its end.
TEST(BmpLayout, TheProgramReadsAnOddShortHeaderAsFarAsItGoes) {
  test::TempDir dir;
  std::string bytes(14 + 17 + 1, '\0');
  bytes[0] = 'B', bytes[1] = 'M';
  bytes[14] = 17;
  bytes[18] = 5;    // width
  bytes[22] = 3;    // height
  bytes[26] = 1;    // planes
  bytes[28] = 8;    // bits
  bytes[31] = 'x';  // the byte after the header
  test::WriteFile(dir / "ODD.BMP", bytes);
  ByteFile file = ByteFile::OpenRead((dir / "ODD.BMP").string());
  const BmpHeaders headers = ReadBmpHeaders(file);
  EXPECT_EQ(headers.info.biSize, 17);
  EXPECT_EQ(headers.info.biWidth, 5);
  EXPECT_EQ(headers.info.biHeight, 3);
  EXPECT_EQ(headers.info.biBitCount, 8);
  EXPECT_EQ(headers.info.biClrUsed, 0);
  ASSERT_FALSE(file.Peek().empty());
  EXPECT_EQ(file.Peek()[0], 'x');
}

}  // namespace
}  // namespace veldan
