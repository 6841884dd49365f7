#include "screens/display/display_bmp.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/program_harness.h"
#include "support/test_bmp.h"

namespace veldan::test {
namespace {

// Pixel of a test picture at (x, row counted from the top): distinct per position.
std::uint8_t Value(int x, int top) {
  return static_cast<std::uint8_t>((x * 7 + top * 13 + 1) % 251);
}

// An uncompressed 8-bit picture of width x height whose rows hold Value().
TestBmp Picture8(int width, int height) {
  TestBmp bmp = PictureBmp(width, height);
  const int stride = (width + 3) / 4 * 4;
  for (int stored = 0; stored < height; ++stored) {
    const int top = height - 1 - stored;  // rows are stored bottom-up
    std::string row(static_cast<std::size_t>(stride), '\x5A');
    for (int x = 0; x < width; ++x)
      row[static_cast<std::size_t>(x)] = static_cast<char>(Value(x, top));
    bmp.data += row;
  }
  return bmp;
}

class DisplayTest : public ProgramTest {
 protected:
  // Displays `name`, choosing video mode `mode` at the menu.
  void Display(const std::string& name, char mode) {
    Type(std::string(1, mode));
    DisplayBmpFile(program, name);
  }
  std::uint8_t At(int x, int y) const { return graphics.GetPixel(x, y); }
  // True when screen rows y0..y1 of x0..x1 all hold colour 0.
  bool Blank(int x0, int y0, int x1, int y1) const {
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        if (At(x, y) != 0) return false;
      }
    }
    return true;
  }
  // The first screen pixel of the picture's rows 0..rows-1 that differs, or "".
  std::string Mismatch(int width, int rows, int firstRow = 0) const {
    for (int top = firstRow; top < rows; ++top) {
      for (int x = 0; x < width; ++x) {
        if (At(x, top) != Value(x, top)) {
          std::ostringstream where;
          where << '(' << x << ", " << top << ')';
          return where.str();
        }
      }
    }
    return "";
  }
};

TEST_F(DisplayTest, SmallPictureSitsInTheTopLeftCorner) {
  Put("SMALL.BMP", Picture8(200, 100));
  Display("SMALL.BMP", '2');
  ASSERT_TRUE(pc.graphicsMode);
  EXPECT_EQ(graphics.GetMaxX(), 639);
  EXPECT_EQ(Mismatch(200, 100), "");  // top row on screen row 0, bottom row on 99
  EXPECT_TRUE(Blank(200, 1, 639, 479));
  EXPECT_TRUE(Blank(0, 100, 199, 479));
  EXPECT_FALSE(program.state.abortRequested);
  EXPECT_EQ(program.inputHeaders.info.biWidth, 200);
  // The menu showed this file's size, its header having just been read.
  EXPECT_NE(presenter.textScreens.at(0).find("Current Picture Size: 200x100x256"),
            std::string::npos);
}

TEST_F(DisplayTest, PictureBiggerThanTheModeShowsItsTopLeftPart) {
  Put("BIG.BMP", Picture8(640, 480));
  Display("BIG.BMP", '0');
  EXPECT_EQ(graphics.GetMaxX(), 319);
  EXPECT_EQ(Mismatch(320, 200), "");
}

TEST_F(DisplayTest, ProgressMarksRightOfThePictureStay) {
  Put("TALL.BMP", Picture8(100, 1000));
  Display("TALL.BMP", '6');
  EXPECT_EQ(Mismatch(100, 1000), "");
  // The mark of row y is at (y / 4, 0) in colour y; the last one plotted at x is
  // that of row 4x.
  for (int x = 100; x <= 249; ++x) EXPECT_EQ(At(x, 0), (4 * x) & 0xFF) << x;
  EXPECT_EQ(At(250, 0), 0);
}

TEST_F(DisplayTest, PackedRowsDrawEveryPixel) {
  // 4 bits, width 5: three bytes give 5 pixels, high nibble first.
  TestBmp four = PictureBmp(5, 1, 4);
  four.data = std::string("\x12\x34\x50\x00", 4);
  Put("FOUR.BMP", four);
  Display("FOUR.BMP", '0');
  EXPECT_EQ((std::vector<int>{At(0, 0), At(1, 0), At(2, 0), At(3, 0), At(4, 0)}),
            (std::vector<int>{1, 2, 3, 4, 5}));

  // 1 bit, width 10: two bytes give 10 pixels, most significant bit first.
  TestBmp one = PictureBmp(10, 1, 1);
  one.data = std::string("\xB1\xC0\x00\x00", 4);
  Put("ONE.BMP", one);
  Display("ONE.BMP", '0');
  std::vector<int> got;
  for (int x = 0; x < 10; ++x) got.push_back(At(x, 0));
  EXPECT_EQ(got, (std::vector<int>{1, 0, 1, 1, 0, 0, 0, 1, 1, 1}));
  EXPECT_EQ(program.filePalette[1], one.table[1]);
}

TEST_F(DisplayTest, Rle8PictureDrawsLikeItsUncompressedTwin) {
  TestBmp rle = PictureBmp(6, 3);
  rle.headers.info.biCompression = 1;
  // Rows bottom-up: 6x9; 1,2 + absolute 3,4,5 (padded) + 1x6; 3x7 3x8; then end of bitmap.
  rle.data = std::string("\x06\x09\x00\x00", 4) +
             std::string("\x01\x01\x01\x02\x00\x03\x03\x04\x05\x00\x01\x06\x00\x00", 14) +
             std::string("\x03\x07\x03\x08\x00\x01", 6);
  Put("RLE.BMP", rle);
  Display("RLE.BMP", '0');
  const std::vector<std::vector<int>> expected = {
      {7, 7, 7, 8, 8, 8}, {1, 2, 3, 4, 5, 6}, {9, 9, 9, 9, 9, 9}};
  for (int y = 0; y < 3; ++y) {
    std::vector<int> row;
    for (int x = 0; x < 6; ++x) row.push_back(At(x, y));
    EXPECT_EQ(row, expected[static_cast<std::size_t>(y)]) << "row " << y;
  }
}

TEST_F(DisplayTest, EscEndsTheDrawingAfterTheRowInHand) {
  Put("ESC.BMP", Picture8(16, 10));
  presenter.escAtPoll = 3;
  Display("ESC.BMP", '0');
  // Rows 9, 8 and 7 (from the top) are drawn, the rest is not.
  EXPECT_EQ(Mismatch(16, 10, 7), "");
  EXPECT_TRUE(Blank(0, 1, 15, 6));
  EXPECT_FALSE(program.state.abortRequested);  // only the display ends
  EXPECT_TRUE(pc.graphicsMode);
  // Marks of the rows not drawn were never plotted either.
  EXPECT_EQ(At(0, 0), 0);
}

TEST_F(DisplayTest, FileThatEndsEarlyStopsAtItsEnd) {
  TestBmp bmp = Picture8(8, 10);
  bmp.data.resize(4 * 8);  // the bottom four rows only
  Put("CUT.BMP", bmp);
  Display("CUT.BMP", '0');
  for (int top = 6; top < 10; ++top) {
    for (int x = 0; x < 8; ++x) EXPECT_EQ(At(x, top), Value(x, top + 0)) << x << "," << top;
  }
  EXPECT_TRUE(Blank(0, 1, 7, 5));
}

TEST_F(DisplayTest, PicturesThatDrawNoRows) {
  struct Case {
    const char* what;
    std::int32_t height;
    std::uint16_t bitCount;
  };
  const Case cases[] = {
      {"negative height", -5, 8},
      {"zero height", 0, 8},
      {"height of 65536 is -1 as 16 bits", 65536, 8},
  };
  for (const Case& c : cases) {
    TestBmp bmp = Picture8(8, 4);
    bmp.headers.info.biHeight = c.height;
    Put("NONE.BMP", bmp);
    Display("NONE.BMP", '0');
    EXPECT_TRUE(pc.graphicsMode) << c.what;
    EXPECT_TRUE(Blank(0, 0, 319, 199)) << c.what;
  }
}

TEST_F(DisplayTest, UnreadableBitCountsReadTheirTableAndDrawOnlyMarks) {
  const PaletteEntry before{9, 9, 9, 9};
  program.filePalette.fill(before);
  TestBmp two = PictureBmp(8, 8, 2);
  two.data = std::string(64, '\x33');
  Put("TWO.BMP", two);
  Display("TWO.BMP", '0');
  EXPECT_EQ(program.filePalette[3], two.table[3]);
  EXPECT_EQ(program.filePalette[4], before);
  // Rows 7..0 put their marks at x = 1 and 0; nothing else is drawn.
  EXPECT_EQ(At(0, 0), 0);
  EXPECT_EQ(At(1, 0), 4);
  EXPECT_TRUE(Blank(2, 0, 319, 199));
  EXPECT_TRUE(Blank(0, 1, 1, 199));

  // 24 bits: no colour table is read (it would not fit FilePalette).
  program.filePalette.fill(before);
  TestBmp deep = PictureBmp(8, 8, 24);
  deep.data = std::string(8 * 24, '\x44');
  Put("DEEP.BMP", deep);
  Display("DEEP.BMP", '0');
  EXPECT_EQ(program.filePalette[0], before);
  EXPECT_TRUE(Blank(2, 0, 319, 199));
}

TEST_F(DisplayTest, RowsWiderThanRowBufferDrawTheirFirst2048Pixels) {
  Put("WIDE.BMP", Picture8(5000, 3));
  Display("WIDE.BMP", '6');
  EXPECT_EQ(Mismatch(1280, 3), "");
}

TEST_F(DisplayTest, FailuresEndTheProgram) {
  TestBmp unknown = Picture8(8, 2);
  unknown.headers.info.biCompression = 2;
  Put("RLE4.BMP", unknown);
  TestBmp badOffset = Picture8(8, 2);
  badOffset.headers.file.bfOffBits = -1;
  Put("NEG.BMP", badOffset);
  Put("HEAD.BMP", Picture8(8, 2).Bytes().substr(0, 60));

  std::string message;
  Type("0");
  EXPECT_EQ(ExitOf([&] { DisplayBmpFile(program, "RLE4.BMP"); }, &message), 1);
  EXPECT_NE(message.find("RLE4.BMP"), std::string::npos) << message;
  EXPECT_NE(message.find("compression 2"), std::string::npos) << message;

  presenter.keys.clear();
  Type("0");
  EXPECT_EQ(ExitOf([&] { DisplayBmpFile(program, "NEG.BMP"); }), 131);
  presenter.keys.clear();
  Type("0");
  EXPECT_EQ(ExitOf([&] { DisplayBmpFile(program, "HEAD.BMP"); }), 100);
  presenter.keys.clear();
  Type("0");
  EXPECT_EQ(ExitOf([&] { DisplayBmpFile(program, "NOPE.BMP"); }), 2);
  EXPECT_EQ(ExitOf([&] { DisplayBmpFile(program, "NUL"); }), 100);
}

}  // namespace
}  // namespace veldan::test
