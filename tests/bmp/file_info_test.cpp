/*
 * Checks the file information screen against BMP files that the tests build and alter. Show() runs
 * ShowFileInfo() with two waiting keys and returns the first screen, which holds the header lines.
 * ColourLines() reads the second screen, which holds the colour table, so it works only after
 * Show(). Both pick screens by position from presenter.textScreens, so a loop over Show() has to
 * clear that list for each file. Some tests also check the headers and colours left in the
 * program's state.
 */
#include "screens/info/file_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/program_exit.h"
#include "support/expected_screens.h"
#include "support/program_harness.h"
#include "support/test_bmp.h"

namespace veldan::test {
namespace {

class FileInfoTest : public ProgramTest {
 protected:
  // Shows `name` with two plain keys and returns the screen at the first wait.
  std::vector<std::string> Show(const std::string& name) {
    // One key for each of the two waits. Two screens and no key left over mean that both waits
    // happened and took one key each.
    Type("xy");
    ShowFileInfo(program, name);
    EXPECT_EQ(presenter.textScreens.size(), 2u);
    EXPECT_TRUE(presenter.keys.empty()) << "a key wait was skipped";
    std::vector<std::string> rows;
    for (int row = 1; row <= 25; ++row) rows.push_back(ScreenRow(presenter.textScreens.at(0), row));
    return rows;
  }
  // The colour lines the listing left on the screen at the second wait.
  std::vector<std::string> ColourLines() const {
    std::vector<std::string> lines;
    for (int row = 1; row <= 25; ++row) {
      const std::string line = ScreenRow(presenter.textScreens.at(1), row);
      if (line.rfind("Col:", 0) == 0) lines.push_back(line);
    }
    return lines;
  }
};

TEST_F(FileInfoTest, ListsAllHeaderLinesOfAnRle8DepthMap) {
  TestBmp bmp = PictureBmp(640, 480);
  bmp.headers.info.biCompression = 1;
  bmp.headers.info.biSizeImage = 12345;  // never shown: line 16 is worked out
  bmp.headers.file.bfSize = 98765;
  bmp.headers.info.biXPelsPerMeter = 2835;
  bmp.headers.info.biYPelsPerMeter = -2835;
  bmp.headers.info.biClrImportant = 17;
  bmp.headers.info.biSize = 200;  // a size no BMP has: the 40-byte layout
  Put("TORUS.BMP", bmp);

  // Fields not set here keep the defaults of InfoValues, so those have to describe a 640x480
  // picture with compression 1.
  InfoValues values;
  values.fileSize = "98765";
  values.structureSize = "200";
  values.xResolution = "2835";
  values.yResolution = "-2835";
  values.important = "17";
  const std::vector<std::string> expected = InfoRows(values);

  EXPECT_EQ(Show("TORUS.BMP"), expected);
  EXPECT_EQ(program.inputHeaders.file, bmp.headers.file);
  EXPECT_EQ(program.inputHeaders.info, bmp.headers.info);

  // 256 lines scroll past; the screen keeps the last 24 and the cursor's line.
  const std::vector<std::string> colours = ColourLines();
  ASSERT_EQ(colours.size(), 24u);
  // Colours 232 to 255 are the last 24. The values follow red i, green 255 - i, blue i / 2: for
  // 232 that gives 23 and 116.
  EXPECT_EQ(colours.front(), "Col:232 R:232 G: 23 B:116");
  EXPECT_EQ(colours.back(), "Col:255 R:255 G:  0 B:127");
  EXPECT_EQ(ScreenRow(presenter.textScreens.at(1), 25), "");
}

TEST_F(FileInfoTest, VerdictsAndColourCountsByBitCountAndCompression) {
  // The lineN members are numbered as on the screen, from 1 and before any wrapping. colourLines
  // counts what is still visible at the second wait, so a table of 256 colours gives 24.
  struct Case {
    std::uint16_t bitCount;
    std::int32_t compression;
    std::string line1;  // after the name
    std::string line5;
    std::string line6;
    std::string line11;
    std::size_t colourLines;
  };
  const std::string unknownBits = " (Unknown) *MUST BE CONVERTED TO 256 FOR VELDAN*";
  const std::string unknownCompression =
      "(Unknown Compression) *MUST BE (NONE) OR (RLE) FOR VELDAN*";
  const Case cases[] = {
      {8, 0, "5x3x256", "8 (256-Color) Correct Format for VELDAN", "0 (None)", "1024", 24},
      {4, 0, "5x3x16", "4 (16-Color) *MUST BE CONVERTED TO 256 FOR VELDAN*", "0 (None)", "64", 16},
      {1, 0, "5x3x2", "1 (2-Color) *MUST BE CONVERTED TO 256 FOR VELDAN*", "0 (None)", "8", 2},
      {0, 0, "5x3x1", "0" + unknownBits, "0 (None)", "4", 1},
      {2, 2, "5x3x4", "2" + unknownBits, "2 " + unknownCompression, "16", 4},
      {8, 3, "5x3x256", "8 (256-Color) Correct Format for VELDAN", "3 " + unknownCompression,
       "1024", 24},
      {8, -1, "5x3x256", "8 (256-Color) Correct Format for VELDAN", "-1 " + unknownCompression,
       "1024", 24},
      // The verdict reads the compression as a 16-bit number, as the row reader does.
      {8, 65536, "5x3x256", "8 (256-Color) Correct Format for VELDAN", "65536 (None)", "1024", 24},
      {8, 65537, "5x3x256", "8 (256-Color) Correct Format for VELDAN", "65537 (RLE Compression)",
       "1024", 24},
      // Above 8 bits: N as 16 bits make it, and no colour table is read or listed.
      {9, 0, "5x3x512", "9" + unknownBits, "0 (None)", "2048", 0},
      {16, 0, "5x3x0", "16" + unknownBits, "0 (None)", "0", 0},
      {24, 0, "5x3x0", "24" + unknownBits, "0 (None)", "0", 0},
      {32, 0, "5x3x0", "32" + unknownBits, "0 (None)", "0", 0},
  };
  for (const Case& c : cases) {
    // Without this, Show() would count the screens of earlier cases and return the first case's
    // rows again.
    presenter.textScreens.clear();
    TestBmp bmp = PictureBmp(5, 3, c.bitCount);
    bmp.headers.info.biCompression = c.compression;
    Put("F.BMP", bmp);
    const std::string what = std::to_string(c.bitCount) + " bits";
    const std::vector<std::string> rows = Show("F.BMP");
    EXPECT_EQ(rows[0], "Information about File: F.BMP " + c.line1) << what;
    EXPECT_EQ(rows[4], "Type Of BMP (# Bits/Pixel): " + c.line5) << what;
    // The unknown-compression verdict runs past column 80 and wraps onto the next
    // row, moving the lines after it down by one, as on the old screen.
    const int wrapped = rows[5].size() == 80 ? 1 : 0;
    // The label takes 20 characters and the verdict 58. With "2 " between them that makes 80,
    // which just fills the row and leaves the next one empty; "-1 " makes 81, and the closing
    // asterisk lands on the next row. Both cases fill row 6 completely, hence the test for 80.
    EXPECT_EQ(rows[5] + (wrapped ? rows[6] : ""), "Compression Scheme: " + c.line6) << what;
    EXPECT_EQ(rows[static_cast<std::size_t>(10 + wrapped)], "Size Of Color Info: " + c.line11)
        << what;
    EXPECT_EQ(ColourLines().size(), c.colourLines) << what;
  }
}

TEST_F(FileInfoTest, SixteenBitFieldsAreUnsignedAndThe32BitProductWraps) {
  struct Case {
    std::int32_t width, height;
    std::string product;
  };
  // The product is kept to 32 bits and shown signed. 70000 x 70000 is 4900000000, less 4294967296
  // gives 605032704; 46341 x 46341 is 2147488281, just past the signed maximum, and so comes out
  // negative.
  const Case cases[] = {
      {641, 480, "307680"}, {70000, 70000, "605032704"},   {-3, 5, "-15"},
      {65536, 65536, "0"},  {46341, 46341, "-2147479015"},
  };
  for (const Case& c : cases) {
    presenter.textScreens.clear();
    TestBmp bmp = PictureBmp(c.width, c.height);
    bmp.headers.file.bfType = 0x4D43;  // not "BM": listed all the same
    bmp.headers.file.bfReserved1 = 0xFFFF;
    bmp.headers.file.bfReserved2 = 0x8001;
    bmp.headers.info.biPlanes = 0x8000;
    bmp.headers.file.bfSize = -5;
    // A negative offset is merely printed here, whereas displaying a picture with one ends the
    // program.
    bmp.headers.file.bfOffBits = -1078;
    Put("W.BMP", bmp);
    const std::vector<std::string> rows = Show("W.BMP");
    EXPECT_EQ(rows[15], "Image Size - # BitMap Bytes: " + c.product) << c.width;
    EXPECT_EQ(rows[2], "File Size: -5");
    EXPECT_EQ(rows[3], "File Type:");
    EXPECT_EQ(rows[6], "Reserved1: 65535");
    EXPECT_EQ(rows[7], "Reserved2: 32769");
    EXPECT_EQ(rows[11], "Image Offset: -1078");
    EXPECT_EQ(rows[13], "Picture Width: " + std::to_string(c.width));
    EXPECT_EQ(rows[16], "# Color Planes: 32768");
  }
}

TEST_F(FileInfoTest, ColourTableGoesToFilePaletteAndTheRestKeepsItsValues) {
  const PaletteEntry before{1, 2, 3, 4};
  // A known value in all 256 entries shows which of them the read leaves alone: a 4-bit picture
  // brings 16 colours, so entries from 16 on must keep it.
  program.filePalette.fill(before);
  TestBmp bmp = PictureBmp(5, 3, 4);
  bmp.table[7] = PaletteEntry{10, 20, 30, 40};
  Put("SIXTEEN.BMP", bmp);
  Show("SIXTEEN.BMP");
  EXPECT_EQ(program.filePalette[7], (PaletteEntry{10, 20, 30, 40}));
  EXPECT_EQ(program.filePalette[15], bmp.table[15]);
  EXPECT_EQ(program.filePalette[16], before);
  EXPECT_EQ(program.filePalette[255], before);
  const std::vector<std::string> colours = ColourLines();
  ASSERT_EQ(colours.size(), 16u);
  EXPECT_EQ(colours[5], "Col:  5 R:  5 G:250 B:  2");
  // The entry stored as 10, 20, 30 is listed as red 30, green 20, blue 10, because a BMP colour
  // table holds blue first.
  EXPECT_EQ(colours[7], "Col:  7 R: 30 G: 20 B: 10");
}

// DOS programs receive an extended key as a zero followed by a second code. If the first wait took
// only the zero, the second code would answer the second wait and 'z' would be left in
// presenter.keys.
TEST_F(FileInfoTest, ExtendedKeyAtTheFirstWaitDoesNotAnswerTheSecond) {
  Put("K.BMP", PictureBmp(2, 2, 1));
  presenter.keys.push_back(KeyInput::Extended(0x48));
  presenter.keys.push_back(KeyInput::Ascii('z'));
  ShowFileInfo(program, "K.BMP");
  EXPECT_EQ(presenter.textScreens.size(), 2u);
  EXPECT_TRUE(presenter.keys.empty());
}

TEST_F(FileInfoTest, FilesThatCannotBeReadAreRuntimeErrors) {
  TestBmp shortTable = PictureBmp(4, 4);
  // The two headers take 14 + 40 = 54 bytes. Of the 256 colours of four bytes each, the last is
  // missing.
  std::string cut = shortTable.Bytes().substr(0, 54 + 4 * 255);
  Put("CUT.BMP", cut);
  // Forty bytes end inside the info header, 26 bytes into its 40.
  Put("HEAD.BMP", shortTable.Bytes().substr(0, 40));
  struct Case {
    const char* name;
    int code;
  };
  // Code 2 stands for a name with no file, 100 for a file that ends before its headers and table
  // are complete. NUL, in either case of letters, gives 100 too.
  const Case cases[] = {
      {"MISSING.BMP", 2}, {"CUT.BMP", 100}, {"HEAD.BMP", 100}, {"NUL", 100}, {"nul", 100}};
  for (const Case& c : cases) {
    Type("xy");
    EXPECT_EQ(ExitOf([&] { ShowFileInfo(program, c.name); }), c.code) << c.name;
    // Keys the failed run did not take would otherwise be added to those of the next case.
    presenter.keys.clear();
  }
}

}  // namespace
}  // namespace veldan::test
