// Depth maps drawn by veldan-render (--shape, --message) against the interactive
// program's shape menu: at a video mode's size the saved depth map is VELDAN.BMP's
// pixels under VELDAN.BMP's headers, and the hidden image is the program's
// HIDDEN.BMP made from it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/render_run.h"
#include "support/veldan_run.h"

namespace veldan::test {
namespace {

// The pixel rows follow 54 header bytes and a colour table of 256 entries of 4 bytes: 54 + 1024 =
// 1078.
constexpr std::size_t kRowsStart = 1078;

// One picture asked for in both ways: keys and args must name the same shape or message, and width
// x height must be the size behind the mode key, since file sizes are checked against it.
struct Case {
  std::string keys;  // after G I: the mode key and the shape's keys
  std::vector<std::string> args;
  int width;
  int height;
};

TEST(RenderShapes, EveryShapeAndAMessageAreTheShapeMenusDepthMapAndHiddenImage) {
  const std::string seed = "31337";
  const std::vector<Case> cases = {
      {"2D", {"--shape", "doughnut"}, 640, 480},
      {"2S", {"--shape", "sphere"}, 640, 480},
      {"2P", {"--shape", "pyramid"}, 640, 480},
      {"2W", {"--shape", "waves"}, 640, 480},
      {"2C", {"--shape", "columns"}, 640, 480},
      // The test pattern's ramp reaches depth 255, more than the repeat holds: -z 1
      // keeps the program's picture, which would otherwise be fitted.
      {"2T", {"--shape", "testpattern", "-z", "1"}, 640, 480},
      {"2MDepth 10\n", {"--message", "Depth 10"}, 640, 480},
      {"2M\n", {"--message", ""}, 640, 480},  // an empty line: the program's name
      {"0C", {"--shape", "columns", "--size", "320x200"}, 320, 200},
      {"5P", {"--shape", "pyramid", "--size", "640x350"}, 640, 350},
      {"6MBig\n", {"--message", "Big", "--size", "1280x1024"}, 1280, 1024},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    TempDir dir;
    InitFolder(dir.path());
    RunOptions options;
    options.env["VELDAN_SEED"] = seed;
    // G I draws and saves VELDAN.BMP, which becomes the input; H hides it in the
    // default mode with the pattern's own palette.
    const RunResult program = RunVeldan(dir.path(), " GI" + c.keys + "xH\nOxQ", options);
    ASSERT_EQ(program.exitStatus, 0) << program.stderrText;
    const std::string veldanBmp = ReadFile(dir / "VELDAN.BMP");
    ASSERT_EQ(veldanBmp.size(), kRowsStart + static_cast<std::size_t>(c.width * c.height));

    std::vector<std::string> args = c.args;
    for (const char* a : {"--seed", "31337", "-p", "PT1.BMP", "-o", "RENDER.BMP", "--save-depth",
                          "DEPTH.BMP", "--caption", "default", "-q"}) {
      args.push_back(a);
    }
    const RenderRun render = RunRender(dir.path(), args);
    ASSERT_EQ(render.exitStatus, 0) << render.stderrText;
    const std::string depth = ReadFile(dir / "DEPTH.BMP");
    ASSERT_EQ(depth.size(), veldanBmp.size());
    EXPECT_EQ(depth.substr(0, 54), veldanBmp.substr(0, 54)) << "the shape menu's headers";
    EXPECT_TRUE(depth.substr(kRowsStart) == veldanBmp.substr(kRowsStart)) << "the same depths";
    // The colour table is a grey ramp (the interactive file's is left black), so
    // other programs read the indices as the grey depths they are.
    EXPECT_EQ(static_cast<std::uint8_t>(depth[54 + 4 * 200]), 200);
    EXPECT_TRUE(ReadFile(dir / "RENDER.BMP") == ReadFile(dir / "HIDDEN.BMP"))
        << "the hidden image is the program's";
  }
}

TEST(RenderShapes, ASavedDepthMapInEveryFormatRendersAsTheDrawnOne) {
  TempDir dir;
  // -z 1: the program's depths, which a grey or colour file would otherwise fit.
  const std::vector<std::string> drawn = {"--shape", "columns", "--seed", "8", "--size", "301x97",
                                          "-p",      "random",  "-z",     "1", "-q"};
  for (const char* saved : {"d.bmp", "d.png", "d.ppm"}) {
    std::vector<std::string> args = drawn;
    for (const char* a : {"-o", "drawn.ppm", "--save-depth", saved}) args.push_back(a);
    ASSERT_EQ(RunRender(dir.path(), args).exitStatus, 0) << saved;
  }
  const std::string expected = ReadFile(dir / "drawn.ppm");
  for (const char* saved : {"d.bmp", "d.png", "d.ppm"}) {
    SCOPED_TRACE(saved);
    const RenderRun run = RunRender(
        dir.path(), {saved, "-p", "random", "--seed", "8", "-z", "1", "-o", "again.ppm", "-q"});
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    EXPECT_TRUE(ReadFile(dir / "again.ppm") == expected);
  }
  // The columns differ with the seed.
  std::vector<std::string> other = drawn;
  other[3] = "9";
  for (const char* a : {"-o", "other.ppm"}) other.push_back(a);
  ASSERT_EQ(RunRender(dir.path(), other).exitStatus, 0);
  EXPECT_NE(ReadFile(dir / "other.ppm"), expected);
}

// Only the exit status is checked: o.png is overwritten by run after run and never read.
TEST(RenderShapes, TinyAndOddSizesDrawWithoutFault) {
  TempDir dir;
  for (const char* size : {"1x1", "2x3", "63x1", "1x200", "1000x7"}) {
    for (const char* shape : {"doughnut", "sphere", "pyramid", "waves", "columns", "testpattern"}) {
      SCOPED_TRACE(std::string(size) + " " + shape);
      const RenderRun run = RunRender(dir.path(), {"--shape", shape, "--size", size, "-p",
                                                   "random=30x30", "-o", "o.png", "-q"});
      EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
    }
    // The message gets its own run for each size because --message and --shape exclude each other.
    const RenderRun run = RunRender(
        dir.path(), {"--message", "tiny", "--size", size, "-p", "random", "-o", "o.png", "-q"});
    EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
  }
}

TEST(RenderShapes, BadUsageOfDrawnDepthMapsExitsTwoAndMakesNothing) {
  TempDir dir;
  WriteFile(dir / "d.pgm", "P5\n4 4\n255\n0123456789abcdef");
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--shape", "cube", "-p", "random", "-o", "o.png"}, "--shape"},
      {{"--shape", "sphere", "--message", "hi", "-p", "random", "-o", "o.png"}, "excludes"},
      {{"d.pgm", "--shape", "sphere", "-p", "random", "-o", "o.png"}, "no DEPTH file"},
      {{"--shape", "sphere", "-p", "random", "-O", "."}, "-o FILE"},
      {{"--shape", "sphere", "--size", "640", "-p", "random", "-o", "o.png"}, "WxH"},
      {{"--shape", "sphere", "--size", "0x480", "-p", "random", "-o", "o.png"}, "1..65535"},
      {{"--shape", "sphere", "--size", "65535x65535", "-p", "random", "-o", "o.png"}, "pixels"},
      {{"--shape", "sphere", "--save-depth", "d.tga", "-p", "random", "-o", "o.png"}, "d.tga"},
      {{"--shape", "sphere", "--save-depth", "o.png", "-p", "random", "-o", "o.png"}, "same file"},
      {{"--message", std::string(256, 'x'), "-p", "random", "-o", "o.png"}, "255 bytes, not 256"},
      {{"d.pgm", "--size", "20x20", "-p", "random", "-o", "o.png"}, "--size goes with"},
      {{"d.pgm", "--save-depth", "s.png", "-p", "random", "-o", "o.png"}, "--save-depth goes"},
      {{"-p", "random", "-o", "o.png"}, "--shape NAME"},
  };
  for (const auto& [args, says] : cases) {
    SCOPED_TRACE(says);
    const RenderRun run = RunRender(dir.path(), args);
    EXPECT_EQ(run.exitStatus, 2) << run.stderrText;
    EXPECT_NE(run.stderrText.find(says), std::string::npos) << run.stderrText;
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "o.png"));
}

// The folder "no" does not exist, so the arguments are well formed and the failure comes while
// running: status 1, where bad usage gives 2.
TEST(RenderShapes, ADepthMapThatCannotBeSavedIsNamedAndNothingIsMade) {
  TempDir dir;
  const RenderRun run = RunRender(dir.path(), {"--shape", "sphere", "--save-depth", "no/where.png",
                                               "-p", "random", "-o", "o.png"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.stderrText.find("veldan-render: no/where.png: "), std::string::npos)
      << run.stderrText;
  EXPECT_FALSE(std::filesystem::exists(dir / "o.png"));
}

}  // namespace
}  // namespace veldan::test
