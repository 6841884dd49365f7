// The file information screen (I) end to end: every line for an RLE8 depth map,
// the verdicts and colour lists of 4- and 1-bit files and of unknown compression,
// and the runtime error for a file that cannot be read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/expected_screens.h"
#include "support/test_bmp.h"
#include "support/veldan_run.h"

namespace veldan::test {
namespace {

// 640 x 480, RLE8, every row three encoded runs ended by (0, 0), then the end of
// the bitmap.
TestBmp TorusLike() {
  TestBmp bmp = PictureBmp(640, 480);
  bmp.headers.info.biCompression = 1;
  for (int y = 0; y < 480; ++y) {
    const char v = static_cast<char>(y % 256);
    bmp.data += std::string{'\xFF', v, '\xFF', v, '\x82', v, '\0', '\0'};
  }
  bmp.data += std::string("\0\1", 2);
  bmp.headers.info.biSizeImage = static_cast<std::int32_t>(bmp.data.size());
  bmp.headers.file.bfSize = static_cast<std::int32_t>(1078 + bmp.data.size());
  return bmp;
}

class FileInfoE2eTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteDriverFile(dir.path()); }
  void Put(const std::string& name, const TestBmp& bmp) { WriteFile(dir / name, bmp.Bytes()); }
  // Makes `name` the input, shows its information, two keys, then quits.
  RunResult Show(const std::string& name) {
    return RunVeldan(dir.path(), " CI" + name + "\nIIxyQ");
  }
  TempDir dir;
};

TEST_F(FileInfoE2eTest, StartFileDepthMapShowsEveryLineThenItsColours) {
  const TestBmp bmp = TorusLike();
  Put("TORUS.BMP", bmp);
  const RunResult run = RunVeldan(dir.path(), " IIxyQ");
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  EXPECT_EQ(run.termSignal, 0);

  const Frame* info = run.FindText("Information about File: TORUS.BMP");
  ASSERT_NE(info, nullptr) << run.stdoutText.substr(0, 3000);
  InfoValues values;
  values.fileSize = std::to_string(bmp.headers.file.bfSize);
  const std::vector<std::string> expected = InfoRows(values);

  EXPECT_EQ(info->lines, expected);

  // After the key the 256 colour lines scroll past; the last 24 stay.
  const Frame* colours = run.FindText("Col:255");
  ASSERT_NE(colours, nullptr);
  EXPECT_EQ(colours->Row(1), "Col:232 R:232 G: 23 B:116");
  EXPECT_EQ(colours->Row(24), "Col:255 R:255 G:  0 B:127");
  EXPECT_EQ(colours->Row(25), "");
  // The second key returns to the menu, where Q ends the run.
  EXPECT_NE(run.LastText().Row(1), colours->Row(1));
  EXPECT_EQ(run.exitLine, 0);
}

TEST_F(FileInfoE2eTest, PackedFilesAndUnknownCompressionGetTheirVerdicts) {
  struct Case {
    const char* name;
    std::uint16_t bitCount;
    std::int32_t compression;
    std::string line5, line6, line11;
    std::string lastColour;  // the last colour line listed
  };
  const std::string unknown = "(Unknown Compression) *MUST BE (NONE) OR (RLE) FOR VELDAN*";
  const Case cases[] = {
      {"FOUR.BMP", 4, 0, "4 (16-Color) *MUST BE CONVERTED TO 256 FOR VELDAN*", "0 (None)", "64",
       "Col: 15 R: 15 G:240 B:  7"},
      {"ONE.BMP", 1, 0, "1 (2-Color) *MUST BE CONVERTED TO 256 FOR VELDAN*", "0 (None)", "8",
       "Col:  1 R:  1 G:254 B:  0"},
      {"RLE4.BMP", 8, 2, "8 (256-Color) Correct Format for VELDAN", "2 " + unknown, "1024",
       "Col:255 R:255 G:  0 B:127"},
  };
  for (const Case& c : cases) {
    TestBmp bmp = PictureBmp(5, 3, c.bitCount);
    bmp.headers.info.biCompression = c.compression;
    bmp.data = std::string(64, '\0');
    Put(c.name, bmp);
    const RunResult run = Show(c.name);
    EXPECT_EQ(run.exitStatus, 0) << c.name << run.stderrText;
    const Frame* info = run.FindText("Information about File: " + std::string(c.name));
    ASSERT_NE(info, nullptr) << c.name;
    EXPECT_EQ(info->Row(5), "Type Of BMP (# Bits/Pixel): " + c.line5) << c.name;
    // The unknown-compression line fills all 80 columns: the cursor wraps and the
    // line end leaves an empty row, moving the lines after it down by one.
    EXPECT_EQ(info->Row(6), "Compression Scheme: " + c.line6) << c.name;
    const int wrapped = info->Row(6).size() == 80 ? 1 : 0;
    if (wrapped) {
      EXPECT_EQ(info->Row(7), "") << c.name;
    }
    EXPECT_EQ(info->Row(11 + wrapped), "Size Of Color Info: " + c.line11) << c.name;
    const Frame* colours = run.FindText(c.lastColour);
    EXPECT_NE(colours, nullptr) << c.name;
  }
}

TEST_F(FileInfoE2eTest, FileThatCannotBeReadEndsWithItsRuntimeError) {
  // A file that ends inside its headers.
  WriteFile(dir / "HEAD.BMP", PictureBmp(4, 4).Bytes().substr(0, 30));
  const RunResult headers = Show("HEAD.BMP");
  EXPECT_EQ(headers.exitStatus, 100);
  EXPECT_EQ(headers.exitLine, 100);
  EXPECT_NE(headers.stderrText.find("Runtime error 100"), std::string::npos);
  EXPECT_EQ(headers.LastText().Row(1), "Runtime error 100");

  // A colour table cut short.
  TestBmp cut = PictureBmp(4, 4);
  WriteFile(dir / "CUT.BMP", cut.Bytes().substr(0, 600));
  const RunResult shortRead = Show("CUT.BMP");
  EXPECT_EQ(shortRead.exitStatus, 100);
  EXPECT_NE(shortRead.stderrText.find("Runtime error 100"), std::string::npos);
}

}  // namespace
}  // namespace veldan::test
