// veldan-render --animate: a GIF that ImageMagick reads with the frames, size and
// delay asked for; palette cycling keeps the pixels and moves the colours; a depth
// sequence gives, frame by frame, the still pictures of its depth maps.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "render/render_run.h"
#include "support/shell.h"
#include "support/veldan_run.h"

namespace veldan::test {
namespace {

// Pieces joined (GCC 12 warns falsely on literal + std::string chains).
std::string Cat(std::initializer_list<std::string> parts) {
  std::string all;
  for (const std::string& p : parts) all += p;
  return all;
}

std::string Output(const std::string& command) {
  std::string out;
  test::RunShell(Cat({command, " 2>/dev/null"}), out);
  return out;
}

// One line per frame: "width x height delay-in-hundredths".
std::vector<std::string> FramesOf(const std::filesystem::path& gif) {
  std::istringstream lines(Output(Cat({"identify -format '%wx%h %T\\n' '", gif.string(), "'"})));
  std::vector<std::string> frames;
  for (std::string line; std::getline(lines, line);) frames.push_back(line);
  return frames;
}

Ppm Frame(const std::filesystem::path& gif, int k) {
  return ReadPpm(Output(Cat({"convert '", gif.string(), "[", std::to_string(k), "]' ppm:-"})));
}

// A grey depth map with a square of depth 40 whose left edge is at `left`.
std::string SquarePgm(int width, int height, int left) {
  std::ostringstream header;
  header << "P5\n" << width << " " << height << "\n255\n";
  std::string pgm = header.str();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool inside = x >= left && x < left + 30 && y >= 20 && y < 50;
      pgm += static_cast<char>(inside ? 40 : 0);
    }
  }
  return pgm;
}

bool HaveMagick() {
  return std::system("command -v identify convert >/dev/null") == 0;
}

TEST(Animate, PaletteCyclingMovesTheColoursOverFixedPixels) {
  if (!HaveMagick()) GTEST_SKIP() << "ImageMagick is not installed";
  TempDir dir;
  const RenderRun run =
      RunRender(dir.path(), {"--shape", "sphere", "--size", "160x120", "-p", "random", "--seed",
                             "3", "--palette", "random=3", "--animate", "--frames", "8", "--delay",
                             "50", "-o", "cycle.gif", "-q"});
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  EXPECT_EQ(FramesOf(dir / "cycle.gif"), std::vector<std::string>(8, "160x120 5"));
  EXPECT_NE(ReadFile(dir / "cycle.gif").find("NETSCAPE2.0"), std::string::npos) << "not looped";

  // The pixels' palette indices, from the same render as an 8-bit BMP (bottom-up rows
  // of 160 bytes, no padding).
  ASSERT_EQ(RunRender(dir.path(), {"--shape", "sphere", "--size", "160x120", "-p", "random",
                                   "--seed", "3", "--palette", "random=3", "-o", "still.bmp", "-q"})
                .exitStatus,
            0);
  const std::string bmp = ReadFile(dir / "still.bmp");
  const std::uint32_t offset = static_cast<std::uint8_t>(bmp[10]) |
                               static_cast<std::uint32_t>(static_cast<std::uint8_t>(bmp[11])) << 8;
  ASSERT_EQ(bmp.size(), offset + 160u * 120u);
  auto indexAt = [&](std::size_t pixel) {
    const std::size_t y = pixel / 160, x = pixel % 160;
    return static_cast<std::uint8_t>(bmp[offset + (119 - y) * 160 + x]);
  };

  // Frame k shows index i in the colour frame 0 gives index i + 32k: the pixels stay,
  // the walk turns once round over the 8 frames.
  std::vector<std::map<int, std::string>> colourOf(8);
  for (int k = 0; k < 8; ++k) {
    const Ppm frame = Frame(dir / "cycle.gif", k);
    ASSERT_EQ(frame.width, 160);
    ASSERT_EQ(frame.rgb.size(), 160u * 120u * 3u);
    for (std::size_t i = 0; i < 160u * 120u; ++i) {
      const auto [at, fresh] = colourOf[k].emplace(indexAt(i), frame.rgb.substr(3 * i, 3));
      ASSERT_EQ(at->second, frame.rgb.substr(3 * i, 3)) << "frame " << k << " pixel " << i;
    }
  }
  // The first frame is the still picture itself.
  EXPECT_TRUE(Frame(dir / "cycle.gif", 0).rgb == Frame(dir / "still.bmp", 0).rgb);
  int compared = 0;
  for (int k = 1; k < 8; ++k) {
    for (const auto& [index, colour] : colourOf[k]) {
      const auto there = colourOf[0].find((index + 32 * k) % 256);
      if (there == colourOf[0].end()) continue;
      EXPECT_EQ(colour, there->second) << "frame " << k << " index " << index;
      ++compared;
    }
  }
  EXPECT_GT(compared, 7 * 20);
}

TEST(Animate, DepthSequenceGivesEachDepthMapsStillPicture) {
  if (!HaveMagick()) GTEST_SKIP() << "ImageMagick is not installed";
  TempDir dir;
  const std::vector<int> lefts = {90, 100, 110};
  std::vector<std::string> args = {"-p", "random", "--seed", "5", "-z", "1", "-q"};
  for (std::size_t k = 0; k < lefts.size(); ++k) {
    const std::string name = Cat({"d", std::to_string(k), ".pgm"});
    WriteFile(dir / name, SquarePgm(200, 80, lefts[k]));
    args.push_back(name);
    const RenderRun still =
        RunRender(dir.path(), {"-p", "random", "--seed", "5", "-z", "1", "-q", name, "-o",
                               Cat({"s", std::to_string(k), ".ppm"})});
    ASSERT_EQ(still.exitStatus, 0) << still.stderrText;
  }
  args.insert(args.end(), {"--animate", "--delay", "120", "-o", "seq.gif"});
  const RenderRun run = RunRender(dir.path(), args);
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  EXPECT_EQ(FramesOf(dir / "seq.gif"), std::vector<std::string>(3, "200x80 12"));
  for (int k = 0; k < 3; ++k) {
    const Ppm still = ReadPpm(ReadFile(dir / (Cat({"s", std::to_string(k), ".ppm"}))));
    const Ppm frame = Frame(dir / "seq.gif", k);
    EXPECT_EQ(frame.width, still.width);
    EXPECT_TRUE(frame.rgb == still.rgb) << "frame " << k << " is not the still picture";
  }
  // Left of the square's first position nothing moves: the dots there stay put.
  const Ppm a = Frame(dir / "seq.gif", 0);
  const Ppm c = Frame(dir / "seq.gif", 2);
  for (int y = 0; y < 80; ++y) {
    const auto row = static_cast<std::size_t>(y) * 200 * 3;
    EXPECT_EQ(a.rgb.substr(row, 3 * 80), c.rgb.substr(row, 3 * 80)) << "row " << y;
  }
}

TEST(Animate, WrongUseIsRefusedAndMakesNothing) {
  TempDir dir;
  WriteFile(dir / "d.pgm", SquarePgm(200, 80, 90));
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  const std::vector<Case> cases = {
      {{"d.pgm", "-p", "random", "--frames", "4", "-o", "x.png"}, "--animate"},
      {{"d.pgm", "-p", "random", "--animate", "-o", "x.png"}, ".gif"},
      {{"d.pgm", "-p", "random", "--animate", "-o", "x.gif"}, "random=N"},
  };
  for (const Case& c : cases) {
    const RenderRun run = RunRender(dir.path(), c.args);
    EXPECT_EQ(run.exitStatus, 2) << c.args.back() << ": " << run.stderrText;
    EXPECT_NE(run.stderrText.find(c.says), std::string::npos) << run.stderrText;
    EXPECT_FALSE(std::filesystem::exists(dir / c.args.back()));
  }
}

TEST(Animate, ManPageAndReadmeTellTheFlags) {
  const std::string man =
      ReadFile(std::filesystem::path(VELDAN_SOURCE_DIR) / "man/veldan-render.1");
  const std::string readme = ReadFile(std::filesystem::path(VELDAN_SOURCE_DIR) / "README.md");
  for (const char* flag : {"animate", "frames", "delay"}) {
    EXPECT_NE(man.find(Cat({".BR \\-\\-", flag})), std::string::npos) << flag;
    EXPECT_NE(readme.find(Cat({"`--", flag})), std::string::npos) << flag;
  }
}

}  // namespace
}  // namespace veldan::test
