// veldan-render --view: pairs, anaglyphs and wiggles of depth maps and of revealed
// stereograms, measured by block matching against the depth they should show;
// --texture stereograms, --tileable pictures and the generated patterns, revealed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "render/render_run.h"
#include "support/block_match.h"
#include "support/shell.h"
#include "support/veldan_run.h"

namespace veldan::test {
namespace {

struct Grey {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  int At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

std::string Pgm(const Grey& g, int maxval = 255) {
  return "P5\n" + std::to_string(g.width) + " " + std::to_string(g.height) + "\n" +
         std::to_string(maxval) + "\n" + std::string(g.pixels.begin(), g.pixels.end());
}

Grey FromPpm(const std::string& bytes, int channel = 0) {
  const Ppm ppm = ReadPpm(bytes);
  Grey g{ppm.width, ppm.height, {}};
  for (std::size_t i = channel; i < ppm.rgb.size(); i += 3) {
    g.pixels.push_back(static_cast<std::uint8_t>(ppm.rgb[i]));
  }
  return g;
}

Channel ChannelOfGrey(const Grey& g, int x0 = 0, int width = -1) {
  if (width < 0) width = g.width;
  Channel c{width, g.height, {}};
  for (int y = 0; y < g.height; ++y) {
    for (int x = 0; x < width; ++x) c.v.push_back(g.At(x0 + x, y));
  }
  return c;
}

constexpr int kW = 320;
constexpr int kH = 240;
constexpr double kSeparation = 12;

// Cells of 64 x 60 at random grey depths; `edge` is true near a cell's border.
Grey RandomSteps(unsigned seed) {
  std::mt19937 bits(seed);
  std::vector<int> cells(5 * 4);
  for (int& c : cells) c = static_cast<int>(bits() % 256);
  Grey g{kW, kH, {}};
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x)
      g.pixels.push_back(static_cast<std::uint8_t>(cells[(y / 60) * 5 + x / 64]));
  }
  return g;
}

Grey Sphere() {
  Grey g{kW, kH, {}};
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const double r = std::hypot(x - 160, y - 120) / 100;
      g.pixels.push_back(r < 1 ? static_cast<std::uint8_t>(std::lround(255 * std::sqrt(1 - r * r)))
                               : 0);
    }
  }
  return g;
}

// A plane with a square standing on it, and a texture whose square part is in a noise
// of its own (values 156..255) and whose plane is in another (0..99).
Grey SquareDepth() {
  Grey g{kW, kH, {}};
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      g.pixels.push_back(x >= 100 && x < 220 && y >= 60 && y < 180 ? 255 : 0);
    }
  }
  return g;
}
Grey TwoNoises() {
  std::mt19937 bits(11);
  const Grey square = SquareDepth();
  Grey g{kW, kH, {}};
  for (std::uint8_t d : square.pixels) {
    g.pixels.push_back(static_cast<std::uint8_t>((d != 0 ? 156 : 0) + bits() % 100));
  }
  return g;
}
// Grey noise of values 40..215: an anaglyph's channels then keep every step of it
// (its cross-talk terms are not cut off at black or white).
Grey GreyNoise(int width, int height, unsigned seed) {
  std::mt19937 bits(seed);
  Grey g{width, height, {}};
  for (int i = 0; i < width * height; ++i) {
    g.pixels.push_back(static_cast<std::uint8_t>(40 + bits() % 176));
  }
  return g;
}

// The disparity the surface shows at pixel x of the left view: that of the point x0
// with x0 + d(x0) / 2 = x.
double Intended(const Grey& depth, int x, int y) {
  double d = 0;
  for (int i = 0; i < 8; ++i) {
    const int x0 = std::clamp(static_cast<int>(std::lround(x - d / 2)), 0, depth.width - 1);
    d = depth.At(x0, y) / 255.0 * kSeparation;
  }
  return d;
}

// No depth edge within `reach` pixels of (x, y): a grey step of more than 2 levels.
bool AwayFromEdges(const Grey& depth, int x, int y, int reach) {
  const int here = depth.At(x, y);
  for (int j = -reach; j <= reach; ++j) {
    for (int i = -reach; i <= reach; ++i) {
      const int xx = std::clamp(x + i, 0, depth.width - 1);
      const int yy = std::clamp(y + j, 0, depth.height - 1);
      if (std::abs(depth.At(xx, yy) - here) > 2 * (std::abs(i) + std::abs(j)) + 2) return false;
    }
  }
  return true;
}

// The RMS error of the disparity measured between `left` and `right` against the
// intended one, away from edges.
double DisparityError(const Channel& left, const Channel& right, const Grey& depth, int& samples) {
  double squares = 0;
  samples = 0;
  for (int y = 8; y < kH - 8; y += 3) {
    for (int x = 30; x < kW - 10; x += 3) {
      // The window in either view (the right one up to a separation to the left) clear
      // of edges, in the left view's or in the right view's place of them.
      if (!AwayFromEdges(depth, x - static_cast<int>(kSeparation / 2), y, 13)) continue;
      const double got = MatchShift(left, right, x, y, 20);
      if (std::isnan(got)) continue;
      const double want = Intended(depth, x, y);
      squares += (got - want) * (got - want);
      ++samples;
    }
  }
  return std::sqrt(squares / std::max(1, samples));
}

TEST(RenderViews, AnaglyphsAndPairsShowTheIntendedDisparity) {
  TempDir dir;
  WriteFile(dir / "steps.pgm", Pgm(RandomSteps(2)));
  WriteFile(dir / "sphere.pgm", Pgm(Sphere()));
  WriteFile(dir / "noise.pgm", Pgm(GreyNoise(kW, kH, 4)));
  const Grey steps = RandomSteps(2);
  const Grey sphere = Sphere();
  for (const auto& [name, depth] :
       {std::pair{"steps.pgm", &steps}, std::pair{"sphere.pgm", &sphere}}) {
    for (const char* view : {"anaglyph", "pair"}) {
      SCOPED_TRACE(std::string(name) + " " + view);
      const RenderRun run = RunRender(dir.path(), {name, "--view", view, "--texture", "noise.pgm",
                                                   "--separation", "12", "-o", "view.ppm"});
      ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
      const std::string bytes = ReadFile(dir / "view.ppm");
      Channel left, right;
      if (std::string(view) == "anaglyph") {
        left = ChannelOfGrey(FromPpm(bytes, 0));   // red: the left eye's
        right = ChannelOfGrey(FromPpm(bytes, 1));  // cyan's green: the right eye's
      } else {
        const Grey both = FromPpm(bytes);
        ASSERT_EQ(both.width, 2 * kW);
        left = ChannelOfGrey(both, 0, kW);
        right = ChannelOfGrey(both, kW, kW);
      }
      int samples = 0;
      const double rms = DisparityError(left, right, *depth, samples);
      EXPECT_GT(samples, 1500);
      EXPECT_LT(rms, 0.5);
      std::printf("  %s %s: disparity RMS error %.3f px over %d places\n", name, view, rms,
                  samples);
    }
  }
}

TEST(RenderViews, NearerHidesFarther) {
  TempDir dir;
  WriteFile(dir / "square.pgm", Pgm(SquareDepth()));
  WriteFile(dir / "two.pgm", Pgm(TwoNoises()));
  for (const char* view : {"anaglyph", "pair", "cross"}) {
    SCOPED_TRACE(view);
    const RenderRun run = RunRender(dir.path(), {"square.pgm", "--view", view, "--texture",
                                                 "two.pgm", "--separation", "12", "-o", "v.ppm"});
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    const std::string bytes = ReadFile(dir / "v.ppm");
    Grey left, right;
    if (std::string(view) == "anaglyph") {
      left = FromPpm(bytes, 0);
      right = FromPpm(bytes, 1);
    } else {
      const Grey both = FromPpm(bytes);
      Grey a{kW, kH, {}}, b{kW, kH, {}};
      for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
          a.pixels.push_back(static_cast<std::uint8_t>(both.At(x, y)));
          b.pixels.push_back(static_cast<std::uint8_t>(both.At(kW + x, y)));
        }
      }
      left = std::string(view) == "pair" ? a : b;
      right = std::string(view) == "pair" ? b : a;
    }
    // The square shows 6 pixels right in the left view and 6 left in the right one.
    int plane = 0;
    for (int y = 61; y < 179; ++y) {
      for (int x = 101; x < 219; ++x) {
        plane += left.At(x + 6, y) < 128;
        plane += right.At(x - 6, y) < 128;
      }
    }
    EXPECT_EQ(plane, 0);
    // And the plane beside it is the plane's.
    EXPECT_LT(left.At(40, 120), 128);
  }
}

std::string Output(const std::string& command) {
  std::string out;
  RunShell(command + " 2>/dev/null", out);
  return out;
}

TEST(RenderViews, AWiggleSweepsFromTheLeftViewToTheRightAndBack) {
  TempDir dir;
  WriteFile(dir / "sphere.pgm", Pgm(Sphere()));
  WriteFile(dir / "noise.pgm", Pgm(GreyNoise(64, 64, 9)));
  for (int frames : {2, 6}) {
    SCOPED_TRACE(frames);
    ASSERT_EQ(
        RunRender(dir.path(), {"sphere.pgm", "--view", "wiggle", "--texture", "noise.pgm",
                               "--frames", std::to_string(frames), "--delay", "70", "-o", "w.gif"})
            .exitStatus,
        0);
    std::istringstream lines(
        Output("identify -format '%wx%h %T\\n' '" + (dir / "w.gif").string() + "'"));
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);) got.push_back(line);
    EXPECT_EQ(got, std::vector<std::string>(static_cast<std::size_t>(frames), "320x240 7"));
  }
  ASSERT_EQ(RunRender(dir.path(),
                      {"sphere.pgm", "--view", "pair", "--texture", "noise.pgm", "-o", "pair.ppm"})
                .exitStatus,
            0);
  const Grey pair = FromPpm(ReadFile(dir / "pair.ppm"));
  for (int frame : {0, 3}) {
    const Grey shown = FromPpm(
        Output("convert '" + (dir / "w.gif").string() + "[" + std::to_string(frame) + "]' ppm:-"));
    ASSERT_EQ(shown.width, kW);
    int differ = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x)
        differ += shown.At(x, y) != pair.At(x + (frame == 0 ? 0 : kW), y);
    }
    EXPECT_EQ(differ, 0) << "frame " << frame;
  }
}

double Pearson(const Grey& truth, const Grey& got, int margin) {
  std::vector<double> a, b;
  for (int y = 0; y < truth.height; ++y) {
    for (int x = margin; x < truth.width - margin; ++x) {
      a.push_back(truth.At(x, y));
      b.push_back(got.At(x, y));
    }
  }
  return test::Pearson(a, b);
}

// The disparity measured across an anaglyph, as a depth map.
Grey AnaglyphDisparity(const std::string& bytes) {
  const Channel red = ChannelOfGrey(FromPpm(bytes, 0));
  const Channel green = ChannelOfGrey(FromPpm(bytes, 1));
  Grey g{red.width, red.height, std::vector<std::uint8_t>(red.v.size(), 0)};
  for (int y = 0; y < g.height; ++y) {
    for (int x = 0; x < g.width; ++x) {
      const double s = MatchShift(red, green, x, y, 24);
      g.pixels[static_cast<std::size_t>(y * g.width + x)] =
          std::isnan(s) ? 0 : static_cast<std::uint8_t>(std::clamp(s * 10, 0.0, 255.0));
    }
  }
  return g;
}

TEST(RenderViews, AnaglyphsOfRevealedStereogramsShowTheirDepth) {
  TempDir dir;
  InitFolder(dir.path());
  WriteFile(dir / "noise.pgm", Pgm(GreyNoise(128, 128, 5)));
  ASSERT_EQ(RunRender(dir.path(), {"--shape", "doughnut", "-p", "random", "-o", "x.ppm",
                                   "--save-depth", "torus.ppm", "-q"})
                .exitStatus,
            0);
  const Grey torus = FromPpm(ReadFile(dir / "torus.ppm"));
  struct Case {
    std::string label;
    std::string make;  // a shell command writing hidden.*
    std::string hidden;
    std::vector<std::string> reveal;
    int margin;
  };
  std::vector<Case> cases = {{"the program's torus picture",
                              "veldan-render TORUS.BMP -p PT1.BMP -o hidden.bmp -q",
                              "hidden.bmp",
                              {"-s", "symm"},
                              112}};
  if (std::system("command -v pamstereogram >/dev/null 2>&1") == 0) {
    cases.push_back({"pamstereogram's torus picture",
                     "pamstereogram -dpi 45 -color torus.pgm > hidden.ppm",
                     "hidden.ppm",
                     {},
                     60});
    // Its deepest step the map's top, as pamstereogram reads a map.
    WriteFile(dir / "torus.pgm",
              Pgm(torus, *std::max_element(torus.pixels.begin(), torus.pixels.end())));
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    if (c.make.rfind("veldan-render ", 0) == 0) {
      std::vector<std::string> args;
      std::istringstream words(c.make.substr(14));
      for (std::string w; words >> w;) args.push_back(w);
      ASSERT_EQ(RunRender(dir.path(), args).exitStatus, 0);
    } else {
      ASSERT_EQ(
          std::system(("cd '" + dir.path().string() + "' && " + c.make + " 2>/dev/null").c_str()),
          0);
    }
    std::vector<std::string> args = {"--reveal",  c.hidden,       "--view", "anaglyph", "--texture",
                                     "noise.pgm", "--separation", "16",     "-o",       "a.ppm"};
    args.insert(args.end(), c.reveal.begin(), c.reveal.end());
    const RenderRun run = RunRender(dir.path(), args);
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    const double r = Pearson(torus, AnaglyphDisparity(ReadFile(dir / "a.ppm")), c.margin);
    EXPECT_GE(r, 0.95);
    std::printf("  %s: the anaglyph's disparity against the true depth, r = %.4f\n",
                c.label.c_str(), r);
  }
}

}  // namespace
}  // namespace veldan::test

namespace veldan::test {
namespace {

// Random steps of program depths 0..24 in cells of 128 x 96 over 640 x 480, as the
// reveal's own test has them.
Grey ProgramSteps(unsigned seed) {
  std::mt19937 bits(seed);
  std::vector<int> cells(5 * 5);
  for (int& c : cells) c = static_cast<int>(bits() % 25);
  Grey g{640, 480, {}};
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x)
      g.pixels.push_back(static_cast<std::uint8_t>(cells[(y / 96) * 5 + x / 128]));
  }
  return g;
}

double RevealedAgainst(const TempDir& dir, const std::string& hidden, const Grey& truth,
                       int margin) {
  const RenderRun run = RunRender(dir.path(), {"--reveal", hidden, "-o", "revealed.ppm", "-q"});
  EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
  if (run.exitStatus != 0) return 0;
  return Pearson(truth, FromPpm(ReadFile(dir / "revealed.ppm")), margin);
}

TEST(RenderTexture, ATextureStereogramRevealsItsDepthAndAFlatOneIsTheTextureTiled) {
  TempDir dir;
  const Grey steps = ProgramSteps(3);
  WriteFile(dir / "steps.pgm", Pgm(steps, 24));
  WriteFile(dir / "noise.pgm", Pgm(GreyNoise(200, 150, 8)));
  const RenderRun made =
      RunRender(dir.path(), {"steps.pgm", "--texture", "noise.pgm", "-o", "textured.ppm", "-q"});
  ASSERT_EQ(made.exitStatus, 0) << made.stderrText;
  const double r = RevealedAgainst(dir, "textured.ppm", steps, 80);
  EXPECT_GE(r, 0.95);
  std::printf("  a texture stereogram of random steps, revealed: r = %.4f\n", r);

  // Flat, the picture is the texture's first repeat tiled: a texture as wide as the
  // repeat comes out as it is, repeated right and down.
  Grey flat{300, 200, std::vector<std::uint8_t>(300 * 200, 0)};
  WriteFile(dir / "flat.pgm", Pgm(flat));
  WriteFile(dir / "tile.pgm", Pgm(GreyNoise(60, 70, 9)));
  const Grey tile = GreyNoise(60, 70, 9);
  ASSERT_EQ(
      RunRender(dir.path(), {"flat.pgm", "--texture", "tile.pgm", "-r", "60", "-o", "f.ppm", "-q"})
          .exitStatus,
      0);
  const Grey out = FromPpm(ReadFile(dir / "f.ppm"));
  ASSERT_EQ(out.width, 300);
  int differ = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 300; ++x) differ += out.At(x, y) != tile.At(x % 60, y % 70);
  }
  EXPECT_EQ(differ, 0);
}

// A sphere over the middle of 640 x 480, the far plane round it and at the edges.
Grey SphereMap() {
  Grey g{640, 480, {}};
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const double r = std::hypot(x - 320, y - 240) / 200;
      g.pixels.push_back(r < 1 ? static_cast<std::uint8_t>(std::lround(255 * std::sqrt(1 - r * r)))
                               : 0);
    }
  }
  return g;
}

// Two of a picture side by side, as a wallpaper lays them.
std::string TwiceSideBySide(const std::string& ppm) {
  const Ppm one = ReadPpm(ppm);
  std::string twice =
      "P6\n" + std::to_string(2 * one.width) + " " + std::to_string(one.height) + "\n255\n";
  const std::size_t row = static_cast<std::size_t>(one.width) * 3;
  for (int y = 0; y < one.height; ++y) {
    twice += one.rgb.substr(static_cast<std::size_t>(y) * row, row);
    twice += one.rgb.substr(static_cast<std::size_t>(y) * row, row);
  }
  return twice;
}

// How far the revealed depth of a picture laid beside itself strays from the map
// (taken round its width, fitted to the revealed by least squares): the mean over the
// rows and over columns [from, to).
struct Stray {
  const Grey& revealed;
  const Grey& truth;
  double gain = 1, offset = 0;
  Stray(const Grey& r, const Grey& t) : revealed(r), truth(t) {
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int y = 0; y < t.height; ++y) {
      for (int x = 80; x < r.width - 80; ++x) {
        const double a = t.At(x % t.width, y), b = r.At(x, y);
        n += 1, sx += a, sy += b, sxx += a * a, sxy += a * b;
      }
    }
    gain = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    offset = (sy - gain * sx) / n;
  }
  double Over(int from, int to) const {
    double sum = 0;
    for (int y = 0; y < truth.height; ++y) {
      for (int x = from; x < to; ++x) sum += std::abs(Off(x, y));
    }
    return sum / (static_cast<double>(to - from) * truth.height);
  }
  double Off(int x, int y) const {
    return revealed.At(x, y) - gain * truth.At(x % truth.width, y) - offset;
  }
};

// A tileable picture laid beside itself reveals about the join as well as in its
// middle, with no step there where the map has none; an ordinary picture laid so does
// not (the measure can fail). The reveal is told the repeat the render warns of.
TEST(RenderTileable, ThePictureBesideItselfRevealsWithNoStepAtTheJoin) {
  TempDir dir;
  struct Map {
    const char* name;
    Grey depth;
    int maxval;
    std::vector<int> inner;  // columns inside like the join: cells' edges, the far plane
  };
  const std::vector<Map> maps = {
      {"random steps", ProgramSteps(6), 24, {256, 384, 512, 768, 896, 1024}},
      {"a sphere", SphereMap(), 255, {570, 1210}}};
  for (const Map& map : maps) {
    WriteFile(dir / "map.pgm", Pgm(map.depth, map.maxval));
    for (const char* pattern : {"random", "noise=pink", "plain"}) {
      SCOPED_TRACE(std::string(map.name) + ", " + pattern);
      const bool tileable = std::string(pattern) != "plain";
      std::vector<std::string> args = {
          "map.pgm", "-p", tileable ? pattern : "random", "--seed", "3", "-o", "tile.ppm", "-q"};
      if (tileable) args.push_back("--tileable");
      const RenderRun made = RunRender(dir.path(), args);
      ASSERT_EQ(made.exitStatus, 0) << made.stderrText;
      WriteFile(dir / "twice.ppm", TwiceSideBySide(ReadFile(dir / "tile.ppm")));
      const RenderRun run =
          RunRender(dir.path(), {"--reveal", "twice.ppm", "-r", "80", "-o", "r.ppm", "-q"});
      ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
      const Grey revealed = FromPpm(ReadFile(dir / "r.ppm"));
      const Stray stray(revealed, map.depth);
      const double join = stray.Over(600, 680);
      double inside = 0;
      for (const int x : map.inner) inside = std::max(inside, stray.Over(x - 40, x + 40));
      std::printf(
          "  %s, %s: revealed depth off by %.2f about the join, at most %.2f about "
          "columns like it inside\n",
          map.name, pattern, join, inside);
      if (tileable) {
        EXPECT_LE(join, 1.1 * inside + 1);
      } else {
        EXPECT_GT(join, 1.5 * inside);
      }
    }
  }
}

TEST(RenderPatterns, EveryKindRevealsItsDepth) {
  TempDir dir;
  const Grey steps = ProgramSteps(3);
  WriteFile(dir / "steps.pgm", Pgm(steps, 24));
  for (const char* pattern : {"random", "noise=white", "noise=pink", "noise=brown",
                              "noise=pink,grey", "dots=2", "dots=8"}) {
    SCOPED_TRACE(pattern);
    const RenderRun made = RunRender(
        dir.path(), {"steps.pgm", "-p", pattern, "--seed", "4", "-o", "hidden.ppm", "-q"});
    ASSERT_EQ(made.exitStatus, 0) << made.stderrText;
    const double r = RevealedAgainst(dir, "hidden.ppm", steps, 100);
    EXPECT_GE(r, 0.9);
    std::printf("  -p %s: revealed r = %.4f\n", pattern, r);
  }
}

TEST(RenderViews, WhatDoesNotGoTogetherIsRefused) {
  TempDir dir;
  WriteFile(dir / "d.pgm", Pgm(Grey{90, 40, std::vector<std::uint8_t>(3600, 0)}));
  WriteFile(dir / "t.pgm", Pgm(GreyNoise(8, 8, 1)));
  WriteFile(dir / "p.pgm", Pgm(Grey{157, 40, std::vector<std::uint8_t>(157 * 40, 0)}));
  struct Case {
    std::vector<std::string> args;
    std::string says;
    int status;
  };
  const std::vector<Case> cases = {
      {{"d.pgm", "--view", "wiggle", "-o", "w.png"}, "FILE.gif", 2},
      {{"d.pgm", "--view", "wiggle", "--frames", "3", "-o", "w.gif"}, "even --frames", 2},
      {{"d.pgm", "--view", "anaglyph", "--frames", "4", "-o", "a.png"}, "--view wiggle", 2},
      {{"d.pgm", "--pair-width", "half", "-o", "a.png"}, "--pair-width goes with", 2},
      {{"d.pgm", "--view", "anaglyph", "--pair-width", "half", "-o", "a.png"}, "pair or cross", 2},
      {{"d.pgm", "--anaglyph-colors", "amber-blue", "-o", "a.png"}, "--view anaglyph", 2},
      {{"d.pgm", "--separation", "4", "-o", "a.png"}, "--separation goes with --view", 2},
      {{"d.pgm", "--view", "pair", "-p", "random", "-o", "a.png"}, "leave out -p", 2},
      {{"d.pgm", "--view", "pair", "--tileable", "-o", "a.png"}, "--tileable", 2},
      {{"d.pgm", "--texture", "t.pgm", "-p", "random", "-o", "a.png"}, "leave out -p", 2},
      {{"d.pgm", "--tileable", "--algorithm", "hsr", "-o", "a.png"}, "--algorithm", 2},
      {{"d.pgm", "-p", "noise=red", "-o", "a.png"}, "white, pink or brown", 2},
      {{"d.pgm", "-p", "dots=1", "-o", "a.png"}, "2..256", 2},
      {{"d.pgm", "--texture", "missing.png", "-o", "a.png"}, "missing.png", 1},
      {{"d.pgm", "--view", "anaglyph", "--texture", "missing.png", "-o", "a.png"},
       "missing.png",
       1},
      // 157 pixels, a prime, has no divisor from 66 to 150.
      {{"p.pgm", "--tileable", "-o", "a.png"}, "no divisor from 66 to 150", 1},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    const RenderRun run = RunRender(dir.path(), c.args);
    EXPECT_EQ(run.exitStatus, c.status) << run.stderrText;
    EXPECT_NE(run.stderrText.find(c.says), std::string::npos) << run.stderrText;
  }
}

}  // namespace
}  // namespace veldan::test

namespace veldan::test {
namespace {

TEST(RenderViews, EveryNewOptionIsInTheHelpTheManPageAndTheReadme) {
  const std::string help = Output(std::string(VELDAN_RENDER_BINARY) + " --help");
  const std::string man =
      ReadFile(std::filesystem::path(VELDAN_SOURCE_DIR) / "man/veldan-render.1");
  const std::string readme = ReadFile(std::filesystem::path(VELDAN_SOURCE_DIR) / "README.md");
  for (const std::string flag :
       {"view", "pair-width", "anaglyph-colors", "separation", "texture", "tileable"}) {
    SCOPED_TRACE(flag);
    std::string escaped;
    for (char c : flag) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(help.find("--" + flag), std::string::npos);
    EXPECT_TRUE(man.find(".TP\n.B \\-\\-" + escaped) != std::string::npos ||
                man.find(".TP\n.BR \\-\\-" + escaped) != std::string::npos);
    EXPECT_NE(readme.find("`--" + flag), std::string::npos);
  }
  for (const char* value : {"noise=", "dots="}) {
    EXPECT_NE(man.find(std::string("\\fB") + value), std::string::npos) << value;
    EXPECT_NE(readme.find(value), std::string::npos) << value;
  }
}

}  // namespace
}  // namespace veldan::test
