// What veldan-render says of options and inputs it cannot take is what is true of them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "render/render_run.h"
#include "support/test_bmp.h"
#include "support/veldan_run.h"

namespace veldan::test {
namespace {

// A diagonal ramp of depths 0 to 19: it climbs by one a pixel and falls back to 0 after 19.
std::string Depth() {
  return MakeTestBmp(64, 40, [](int x, int y) { return static_cast<std::uint8_t>((x + y) % 20); })
      .Bytes();
}

// A true-colour tile: no table for --palette to replace.
std::string TrueColourTile() {
  std::string ppm = "P6\n32 32\n255\n";
  // The factors keep each channel within a byte: at most 250, 12 * 19 = 228 and 6 * 36 = 216.
  for (int i = 0; i < 32 * 32; ++i) ppm += {char(i % 251), char(i % 13 * 19), char(i % 7 * 36)};
  return ppm;
}

// veldan-render run by the shell with its standard input closed.
RenderRun RunWithStdinClosed(const std::filesystem::path& dir, const std::string& args) {
  // <&- leaves descriptor 0 closed, which differs from an empty input. The args go in unquoted, so
  // the shell splits "- -o o.png" into three words. As cd comes first, .stderr lands in dir.
  const std::string command =
      "cd '" + dir.string() + "' && '" VELDAN_RENDER_BINARY "' " + args + " <&- 2> .stderr";
  const int status = std::system(command.c_str());
  // An exit status of -1 stands for a shell that did not end normally, so it matches no expected
  // code.
  RenderRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(dir / ".stderr")};
  std::filesystem::remove(dir / ".stderr");
  return run;
}

// In this table a file whose content will not do exits with 1, and an option that cannot be taken
// exits with 2.
TEST(RenderMessages, EachSaysWhatIsTrue) {
  TempDir dir;
  WriteFile(dir / "d.bmp", Depth());
  WriteFile(dir / "rgb.ppm", TrueColourTile());
  // 40 x 3 pixels are just the 120 bytes given, so the file is complete and its height alone is at
  // fault.
  WriteFile(dir / "low.pgm", "P5\n40 3\n255\n" + std::string(120, 'x'));
  std::string hundredNi;
  // 100 letters would fit a limit of 255, but their 300 bytes do not: the limit counts bytes.
  for (int i = 0; i < 100; ++i) hundredNi += "\xe6\x97\xa5";  // U+65E5, three bytes
  struct Case {
    std::vector<std::string> args;
    int exit;
    std::string says;
  };
  // none.map is never written, so that case also shows that the pattern is complained of before a
  // missing map. NaN compares false with any bound, so a range check has to be written to catch
  // it; the message repeats the value as it was typed.
  const std::vector<Case> cases = {
      {{"--reveal", "low.pgm", "-o", "r.pgm"},
       1,
       "low.pgm: too short to reveal: 3 rows high, at least 4 are needed"},
      {{"--message", hundredNi, "-o", "o.png"},
       2,
       "--message takes at most 255 bytes, not 300 (a letter beyond ASCII takes 2 to 4)"},
      {{"d.bmp", "-p", "rgb.ppm", "--palette", "random=3", "-o", "o.png"},
       2,
       "--palette random=3 colours the indices of an indexed pattern: rgb.ppm is true-colour"},
      {{"d.bmp", "-p", "rgb.ppm", "--palette", "map=none.map", "-o", "o.png"},
       2,
       "--palette map=none.map colours the indices"},
      {{"d.bmp", "-z", "nan", "-o", "o.png"}, 2, "--z-scale: nan is not a number from 0 to 2"},
      {{"d.bmp", "-z", "-NaN", "-o", "o.png"}, 2, "--z-scale: -NaN is not a number from 0 to 2"},
      {{"d.bmp", "-z", "inf", "-o", "o.png"}, 2, "--z-scale"},
      {{"d.bmp", "--depth-fraction", "nan", "-o", "o.png"}, 2, "--depth-fraction takes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    const RenderRun run = RunRender(dir.path(), c.args);
    EXPECT_EQ(run.exitStatus, c.exit) << run.stderrText;
    EXPECT_NE(run.stderrText.find("veldan-render: " + c.says), std::string::npos) << run.stderrText;
    EXPECT_FALSE(std::filesystem::exists(dir / "o.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "r.pgm"));
  }
  // Standard input is named once as the depth map and once as the pattern. The text looked for
  // stops before the word that tells which, so it serves both.
  for (const char* dash : {"- -o o.png", "d.bmp -p - -o o.png"}) {
    SCOPED_TRACE(dash);
    const RenderRun run = RunWithStdinClosed(dir.path(), dash);
    EXPECT_EQ(run.exitStatus, 1) << run.stderrText;
    EXPECT_NE(run.stderrText.find("standard input is closed: the "), std::string::npos)
        << run.stderrText;
    EXPECT_FALSE(std::filesystem::exists(dir / "o.png"));
  }
}

// Input and seed are the same in the three runs, so a difference in the pictures comes from the
// caption.
TEST(RenderMessages, AnEmptyCaptionIsNoCaption) {
  TempDir dir;
  WriteFile(dir / "d.bmp", Depth());
  for (const char* caption : {"", "none", "default"}) {
    const RenderRun run = RunRender(dir.path(), {"d.bmp", "--seed", "3", "--caption", caption, "-o",
                                                 std::string("c-") + caption + ".ppm"});
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  }
  EXPECT_EQ(ReadFile(dir / "c-.ppm"), ReadFile(dir / "c-none.ppm"));
  // Without this the equality above would also hold if --caption did nothing at all.
  EXPECT_NE(ReadFile(dir / "c-none.ppm"), ReadFile(dir / "c-default.ppm"));
}

}  // namespace
}  // namespace veldan::test
