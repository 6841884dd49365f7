// The video-mode menu shown at every start of graphics, and the start itself.
#include "screens/display/video_mode.h"

#include <gtest/gtest.h>

#include <string>

#include "palette_fixture.h"

namespace veldan::test {
namespace {

// A picture size and the mode number it must lead to. The dimensions are signed because the table
// also tries zero and negative sizes.
struct SizeCase {
  std::int32_t width, height;
  std::int16_t mode;
};

TEST(DefaultVideoMode, SmallestModeThatHoldsThePicture) {
  // Both dimensions have to fit, and the modes rank by size, not by number: 0, 5, 1, 2, 3, 4, 6.
  // So 640x350 gives 5, one row more gives 1, and 641x200 skips all the 640-wide modes and gives
  // 3. A picture too large for every mode falls back to 0, as 1281x10 does. A negative dimension
  // fits anywhere, so -1x1000 is decided by its height alone and gives 6.
  const SizeCase cases[] = {
      {640, 480, 2},   {640, 481, 3},   {641, 200, 3}, {321, 200, 5},  {320, 200, 0},
      {1281, 10, 0},   {0, 0, 0},       {320, 201, 5}, {640, 350, 5},  {640, 351, 1},
      {640, 400, 1},   {800, 600, 3},   {801, 600, 4}, {1024, 768, 4}, {1024, 769, 6},
      {1280, 1024, 6}, {1280, 1025, 0}, {-5, -5, 0},   {-1, 1000, 6},
  };
  for (const SizeCase& c : cases) {
    EXPECT_EQ(DefaultVideoMode(c.width, c.height), c.mode) << c.width << "x" << c.height;
  }
}

class ChooseVideoModeTest : public PaletteTest {
 protected:
  // Sets the three header fields that the size line and the default are worked out from. They stay
  // set for every later menu in the same test.
  void Picture(std::int32_t width, std::int32_t height, std::uint16_t bits) {
    program.inputHeaders.info.biWidth = width;
    program.inputHeaders.info.biHeight = height;
    program.inputHeaders.info.biBitCount = bits;
  }
};

// With no picture the header holds zeros, and 0 bits still count as one colour (1 << 0), hence
// "0x0x1".
TEST_F(ChooseVideoModeTest, MenuOnAVgaWithoutAPicture) {
  pc.text.SetForeground(15);
  presenter.Type("x");
  EXPECT_EQ(ChooseVideoMode(program), 0);
  const char* expected[] = {
      "Detected Driver: 9 VGA  --  OK",
      "",
      "Mode Selected will be Size for Generated files",
      "Current Picture Size: 0x0x1",
      "Select Video Mode:",
      "(0)   320x200x256",
      "(1)   640x400x256",
      "(2)   640x480x256",
      "(3)   800x600x256",
      "(4)  1024x768x256",
      "(5)   640x350x256",
      "(6) 1280x1024x256",
      "Default is (0)>",
  };
  // Rows 14 to 25 are compared with an empty string, so stray output below the menu fails too.
  for (int row = 1; row <= 25; ++row) {
    const std::string want = row <= 13 ? expected[row - 1] : "";
    EXPECT_EQ(Row(row), want) << "row " << row;
  }
  // The cursor waits behind the prompt; the text keeps the colour it had.
  EXPECT_EQ(pc.text.CursorRow(), 12);
  // Row() counts from 1 but the cursor from 0: cursor row 12 is row 13, and column 15 is the cell
  // just after the 15 characters of "Default is (0)>".
  EXPECT_EQ(pc.text.CursorColumn(), 15);
  EXPECT_EQ(pc.text.Cell(0, 0).attr & 0x0F, 15);
}

TEST_F(ChooseVideoModeTest, ClearsWhatWasOnTheScreen) {
  pc.text.Write("left over\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nleft over");
  presenter.Type("0");
  ChooseVideoMode(program);
  // The menu ends at row 13, so writing it would not cover text on row 16; only clearing the
  // screen empties that row.
  EXPECT_EQ(Row(16), "");
  EXPECT_EQ(Row(1), "Detected Driver: 9 VGA  --  OK");
}

TEST_F(ChooseVideoModeTest, SizeLineAndDefaultFollowThePicture) {
  struct Case {
    std::int32_t width, height;
    std::uint16_t bits;
    const char* sizeLine;
    const char* prompt;
  };
  // The count is 1 << bits kept to 16 unsigned bits: 15 bits give 32768, not a negative number,
  // while 16 and 24 bits shift the one out and leave 0.
  const Case cases[] = {
      {640, 480, 8, "Current Picture Size: 640x480x256", "Default is (2)>"},
      {100, 100, 4, "Current Picture Size: 100x100x16", "Default is (0)>"},
      {1280, 1024, 1, "Current Picture Size: 1280x1024x2", "Default is (6)>"},
      // The colour count is worked out in 16 bits.
      {800, 600, 16, "Current Picture Size: 800x600x0", "Default is (3)>"},
      {1024, 768, 24, "Current Picture Size: 1024x768x0", "Default is (4)>"},
      {321, 200, 15, "Current Picture Size: 321x200x32768", "Default is (5)>"},
      {-3, 70000, 8, "Current Picture Size: -3x70000x256", "Default is (0)>"},
  };
  for (const Case& c : cases) {
    Picture(c.width, c.height, c.bits);
    presenter.Type("\r");
    const std::int16_t mode = ChooseVideoMode(program);
    EXPECT_EQ(Row(4), c.sizeLine);
    EXPECT_EQ(Row(13), c.prompt);
    EXPECT_EQ(mode, DefaultVideoMode(c.width, c.height));
    EXPECT_EQ(program.state.videoMode, mode);
  }
}

TEST_F(ChooseVideoModeTest, KeysZeroToSixChooseAnyOtherKeyTakesTheDefault) {
  Picture(640, 480, 8);  // default 2
  struct Case {
    KeyInput key;
    std::int16_t mode;
  };
  // '/' and '7' are the characters directly before '0' and after '6', so they check both ends of
  // the accepted range.
  const Case cases[] = {
      {KeyInput::Ascii('0'), 0}, {KeyInput::Ascii('1'), 1}, {KeyInput::Ascii('3'), 3},
      {KeyInput::Ascii('4'), 4}, {KeyInput::Ascii('5'), 5}, {KeyInput::Ascii('6'), 6},
      {KeyInput::Ascii('7'), 2}, {KeyInput::Ascii('9'), 2}, {KeyInput::Ascii('a'), 2},
      {KeyInput::Ascii(13), 2},  {KeyInput::Ascii(27), 2},  {KeyInput::Ascii('/'), 2},
  };
  for (const Case& c : cases) {
    presenter.keys.push_back(c.key);
    program.state.videoMode = 4;  // the mode chosen last time is not the default
    EXPECT_EQ(ChooseVideoMode(program), c.mode) << int(c.key.code);
    EXPECT_EQ(program.state.videoMode, c.mode);
  }
}

TEST_F(ChooseVideoModeTest, AnExtendedKeyTakesTheDefaultAndLeavesItsScanCode) {
  Picture(800, 600, 8);
  presenter.keys.push_back(KeyInput::Extended(scan::kF1));
  EXPECT_EQ(ChooseVideoMode(program), 3);
  // An extended key is read as two values, a zero and then the scan code. The menu takes only the
  // first, so the next ReadKey gets F1's code.
  EXPECT_EQ(console.ReadKey(), scan::kF1);
}

TEST_F(ChooseVideoModeTest, OtherAdapterWarnsAndDefaultsToZero) {
  Picture(1024, 768, 8);
  for (int adapter : {kAdapterMcga, kAdapterVga}) {
    graphics.SetDetectedAdapter(adapter);
    presenter.Type("\r");
    EXPECT_EQ(ChooseVideoMode(program), 4);
    EXPECT_EQ(Row(1), adapter == kAdapterMcga ? "Detected Driver: 2 MCGA  --  OK"
                                              : "Detected Driver: 9 VGA  --  OK");
    EXPECT_EQ(Row(2), "");
    EXPECT_EQ(Row(13), "Default is (4)>");
  }
  // The warning runs past column 80 and wraps, as on the PC's screen.
  struct Case {
    int adapter;
    const char* first;
    const char* wrapped;
  };
  // The line with a one-digit adapter is 81 characters long, so one letter wraps; "10" makes it 82
  // and two wrap. The wrapped row and the second warning push the rest of the menu down by two,
  // which moves the prompt from row 13 to row 15.
  const Case cases[] = {
      {1, "Detected Driver: 1 Detected Video Hardware may not be compatible with SVGA Drive", "r"},
      {10, "Detected Driver: 10 Detected Video Hardware may not be compatible with SVGA Driv",
       "er"},
      {0, "Detected Driver: 0 Detected Video Hardware may not be compatible with SVGA Drive", "r"},
  };
  for (const Case& c : cases) {
    graphics.SetDetectedAdapter(c.adapter);
    presenter.Type("\r");
    // The picture is still 1024x768, which gave 4 above, so the 0 comes from the adapter alone.
    EXPECT_EQ(ChooseVideoMode(program), 0) << "adapter " << c.adapter;
    EXPECT_EQ(Row(1), c.first);
    EXPECT_EQ(Row(2), c.wrapped);
    EXPECT_EQ(Row(3), "You may want to <Control-Break> now!  Continue at your own risk!");
    EXPECT_EQ(Row(4), "");
    EXPECT_EQ(Row(5), "Mode Selected will be Size for Generated files");
    EXPECT_EQ(Row(6), "Current Picture Size: 1024x768x256");
    EXPECT_EQ(Row(15), "Default is (0)>");
  }
  // The user may still choose any mode.
  graphics.SetDetectedAdapter(1);
  presenter.Type("6");
  EXPECT_EQ(ChooseVideoMode(program), 6);
}

TEST_F(ChooseVideoModeTest, StartGraphicsEntersTheChosenMode) {
  Picture(640, 480, 8);
  presenter.Type("5");
  StartGraphics(program);
  EXPECT_TRUE(graphics.Active());
  // The largest coordinate is one less than the size: 640x350 gives 639 and 349.
  EXPECT_EQ(graphics.GetMaxX(), 639);
  EXPECT_EQ(graphics.GetMaxY(), 349);
  EXPECT_EQ(program.state.videoMode, 5);
  EXPECT_EQ(program.state.graphMode, 5);
  // The menu was shown on the text screen before the mode was entered.
  EXPECT_EQ(Row(13), "Default is (2)>");
  graphics.CloseGraph();

  // Every start asks again; the default is worked out afresh.
  presenter.Type("x");
  // The earlier choice of 5 is still in the state, yet "x" gives 2, the default for 640x480.
  StartGraphics(program);
  EXPECT_EQ(program.state.videoMode, 2);
  EXPECT_EQ(graphics.GetMaxX(), 639);
  EXPECT_EQ(graphics.GetMaxY(), 479);
  EXPECT_EQ(presenter.keyWaits, 2);
}

}  // namespace
}  // namespace veldan::test
