// The headless presenter as scripts see it: key script in, transcript of frames out.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/veldan_run.h"

namespace veldan::test {
namespace {

// What every transcript must look like, whatever the program showed.
void ExpectWellFormed(const RunResult& run, bool colors = false) {
  ASSERT_NE(run.termSignal, 9) << "killed by the watchdog:\n" << run.stdoutText;
  EXPECT_EQ(run.exitLine, run.exitStatus) << run.stdoutText;
  std::string last = "--- exit " + std::to_string(run.exitStatus) + "\n";
  ASSERT_GE(run.stdoutText.size(), last.size());
  EXPECT_EQ(run.stdoutText.substr(run.stdoutText.size() - last.size()), last);
  EXPECT_EQ(run.stdoutText.find("--- exit "), run.stdoutText.size() - last.size())
      << "one exit line, at the end";
  ASSERT_FALSE(run.frames.empty());
  for (const Frame& frame : run.frames) {
    if (frame.kind != "text") continue;
    ASSERT_EQ(frame.lines.size(), 25u);
    for (const std::string& line : frame.lines) {
      EXPECT_LE(line.size(), 80u) << line;
      if (!line.empty()) {
        EXPECT_NE(line.back(), ' ') << "trailing blank in: " << line;
      }
    }
    if (!colors) {
      EXPECT_TRUE(frame.colors.empty());
      continue;
    }
    ASSERT_EQ(frame.colors.size(), 25u);
    for (const std::string& line : frame.colors) {
      EXPECT_EQ(line.size(), 80u);
      EXPECT_EQ(line.find_first_not_of("0123456789ABCDEF"), std::string::npos) << line;
    }
  }
}

RunOptions WithEnv(std::map<std::string, std::string> env) {
  RunOptions options;
  options.env = std::move(env);
  return options;
}

std::size_t CountGraphics(const RunResult& run) {
  std::size_t count = 0;
  for (const Frame& frame : run.frames) count += frame.kind == "graphics" ? 1 : 0;
  return count;
}

TEST(HeadlessContract, AFrameBeforeEachReadThatFollowsAChangeAndOneAtTheEnd) {
  TempDir dir;
  WriteDriverFile(dir.path());
  RunResult run = RunVeldan(dir.path(), "xq");
  ExpectWellFormed(run);
  EXPECT_EQ(run.exitStatus, 0);
  // Title screen (waits for x), menu (waits for q), closing screen.
  ASSERT_EQ(run.frames.size(), 3u) << run.stdoutText;
  EXPECT_NE(run.frames[0].Row(1).find("VELDAN"), std::string::npos);
  EXPECT_EQ(run.frames[1].Row(12), "(Q)uit");
  EXPECT_NE(run.frames[2].Row(4).find("Back in the System..."), std::string::npos)
      << run.stdoutText;
}

TEST(HeadlessContract, LineFeedIsEnterAndCarriageReturnIsDropped) {
  TempDir dir;
  WriteDriverFile(dir.path());
  // The title's key, then q on a line of its own, written the way another system would.
  RunResult run = RunVeldan(dir.path(), "\r\nq\r\n");
  ExpectWellFormed(run);
  EXPECT_EQ(run.exitStatus, 0);
}

class EndsAsCtrlBreak : public testing::TestWithParam<const char*> {};

TEST_P(EndsAsCtrlBreak, CaretCAndExit255) {
  TempDir dir;
  WriteDriverFile(dir.path());
  RunResult run = RunVeldan(dir.path(), GetParam());
  ExpectWellFormed(run);
  EXPECT_EQ(run.exitStatus, 255) << run.stdoutText;
  const Frame& last = run.LastText();
  bool caret = false;
  for (const std::string& line : last.lines) caret = caret || line.find("^C") != std::string::npos;
  EXPECT_TRUE(caret) << run.stdoutText;
  EXPECT_EQ(run.FindText("Back in the System..."), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Scripts, EndsAsCtrlBreak,
                         testing::Values("", "x", "{Ctrl-Break}", "x{Ctrl-Break}q",
                                         // A marked key is still taken by a blocking read.
                                         "x{poll 5}{Ctrl-Break}"));

TEST(HeadlessContract, ColoursFollowEveryTextFrame) {
  TempDir dir;
  WriteDriverFile(dir.path());
  RunResult run = RunVeldan(dir.path(), "xq", WithEnv({{"VELDAN_COLORS", "1"}}));
  ExpectWellFormed(run, /*colors=*/true);
  ASSERT_GE(run.frames.size(), 2u);
  EXPECT_EQ(run.frames[0].Color(1, 1), 9);  // the title is light blue
  const Frame& menu = run.frames[1];
  ASSERT_EQ(menu.Row(4).substr(0, 4), "**(H");
  EXPECT_EQ(menu.Color(4, 4), 11);  // the hot H
  EXPECT_EQ(menu.Color(5, 4), 15);
}

TEST(HeadlessContract, AnUnknownKeyNameIsTypedAsItStandsAndReported) {
  TempDir dir;
  WriteDriverFile(dir.path());
  // '{' dismisses the title screen, 'Q' quits from the menu.
  RunResult run = RunVeldan(dir.path(), "{Q}");
  ExpectWellFormed(run);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_NE(run.stderrText.find("unknown key name {Q}"), std::string::npos) << run.stderrText;
}

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
};

Picture ReadPng(const std::filesystem::path& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  Picture picture;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    ADD_FAILURE() << "cannot read " << path << ": " << image.message;
    return picture;
  }
  image.format = PNG_FORMAT_RGB;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) == 0) {
    ADD_FAILURE() << "cannot decode " << path << ": " << image.message;
  }
  png_image_free(&image);
  return picture;
}

std::uint8_t Shown(std::uint8_t component8) {
  auto six = static_cast<std::uint8_t>(component8 >> 2);  // the display holds 6 bits
  return static_cast<std::uint8_t>((six << 2) | (six >> 4));
}

TEST(HeadlessContract, GraphicsFramesAndSnapshotsShowTheDisplayPalette) {
  TempDir dir;
  WriteDriverFile(dir.path());
  // Generate the pattern in mode 0, pick a random palette, leave the loop, quit.
  RunOptions options =
      WithEnv({{"VELDAN_SNAPSHOTS", (dir / "shots").string()}, {"VELDAN_SEED", "7"}});
  RunResult run = RunVeldan(dir.path(), "xGP01xq", options);
  ExpectWellFormed(run);
  EXPECT_EQ(run.exitStatus, 0) << run.stdoutText;
  std::size_t graphics = CountGraphics(run);
  ASSERT_EQ(graphics, 2u) << run.stdoutText;  // before the 1, and before the x
  for (const Frame& frame : run.frames) {
    if (frame.kind == "graphics") {
      EXPECT_EQ(frame.header, "--- graphics 320x200 mode 0");
    }
  }
  EXPECT_GE(run.tones.size(), 2u);  // a beep after each palette key
  EXPECT_TRUE(std::filesystem::exists(dir / "shots" / "0002.png"));
  EXPECT_FALSE(std::filesystem::exists(dir / "shots" / "0003.png"));

  // The second picture shows the tile in the palette that went into the file.
  std::string bmp = ReadFile(dir / "PTVELDAN.BMP");
  ASSERT_EQ(bmp.size(), 11078u);
  Picture shot = ReadPng(dir / "shots" / "0002.png");
  ASSERT_EQ(shot.width, 320);
  ASSERT_EQ(shot.height, 200);
  int maxYHalf = 199 / 2;
  for (int r : {0, 1, 50, 98, 99}) {
    for (int c : {0, 1, 49, 50, 51, 99}) {
      auto index = static_cast<std::uint8_t>(bmp[1078 + (99 - r) * 100 + c]);
      std::size_t entry = 54 + index * 4u;
      std::size_t at = (static_cast<std::size_t>(maxYHalf + r) * 320 + c) * 3;
      SCOPED_TRACE("row " + std::to_string(r) + " column " + std::to_string(c));
      EXPECT_EQ(shot.rgb[at + 0], Shown(static_cast<std::uint8_t>(bmp[entry + 2])));  // red
      EXPECT_EQ(shot.rgb[at + 1], Shown(static_cast<std::uint8_t>(bmp[entry + 1])));
      EXPECT_EQ(shot.rgb[at + 2], Shown(static_cast<std::uint8_t>(bmp[entry + 0])));  // blue
    }
  }
}

TEST(HeadlessContract, LongDrawingsSeeOnlyMarkedKeys) {
  // Display the generated pattern (100 rows, one key check after each): typed-ahead
  // keys wait for the blocking reads, so the palette loop gets x and the menu q.
  TempDir dir;
  WriteDriverFile(dir.path());
  RunResult run = RunVeldan(dir.path(), "xGP0xDP0xq");
  ExpectWellFormed(run);
  EXPECT_EQ(run.exitStatus, 0) << run.stdoutText;

  // A marked Esc is taken by the fourth check: the display ends early, and the
  // keys after it go on as before.
  TempDir marked;
  WriteDriverFile(marked.path());
  RunResult early = RunVeldan(marked.path(), "xGP0xDP0{poll 3}{Esc}xq",
                              WithEnv({{"VELDAN_SNAPSHOTS", (marked / "shots").string()}}));
  ExpectWellFormed(early);
  EXPECT_EQ(early.exitStatus, 0) << early.stdoutText;
  // Four rows from the bottom were drawn (rows 96..99), the rest of the tile was not.
  Picture shot = ReadPng(marked / "shots" / "0002.png");
  ASSERT_EQ(shot.width, 320);
  auto pixel = [&shot](int x, int y) {
    std::size_t at = (static_cast<std::size_t>(y) * 320 + x) * 3;
    return std::vector<std::uint8_t>(shot.rgb.begin() + at, shot.rgb.begin() + at + 3);
  };
  int differing = 0;
  for (int x = 0; x < 100; ++x) {
    if (pixel(x, 95) != pixel(x, 150)) ++differing;  // row 95 still blank like the screen below
  }
  EXPECT_EQ(differing, 0);
  int drawn = 0;
  for (int x = 0; x < 100; ++x) {
    if (pixel(x, 99) != pixel(x, 150)) ++drawn;
  }
  EXPECT_GT(drawn, 30);
}

}  // namespace
}  // namespace veldan::test
