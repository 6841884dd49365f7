// veldan-render --reveal: the depth map back out of hidden images, ours of every
// symmetry (indexed and true colour) and pamstereogram's, measured against the true
// depth map by Pearson correlation over the picture less one repeat at each side.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "render/render_run.h"
#include "support/veldan_run.h"

namespace veldan::test {
namespace {

// Checks the reveal end to end: a known depth map goes into a hidden image, the renderer reveals
// that image, and the result is compared with the map that went in. Maps are built here or drawn
// by the renderer with --save-depth, and pass through files in a temporary folder of each test's
// own. FromPpm turns the renderer's output back into a Grey, whose pixel (x, y) lies at y * width
// + x, and Pearson scores it against the truth. Within a test the hiding run must succeed before
// the reveal, since the second reads the file the first wrote. The last test instead checks how
// bad input and bad arguments are refused.
struct Grey {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

// The maxval goes into the header alone and the bytes are written unscaled, so no pixel may exceed
// it. Depths 0..24 written with a maxval of 24 therefore span the whole grey range, while under
// 255 they stay near black.
std::string Pgm(const Grey& g, int maxval = 255) {
  return "P5\n" + std::to_string(g.width) + " " + std::to_string(g.height) + "\n" +
         std::to_string(maxval) + "\n" + std::string(g.pixels.begin(), g.pixels.end());
}

// Steps: cells of 128 x 96 at random depths 0..24 over a 640 x 480 picture.
Grey RandomSteps(unsigned seed) {
  // The generator is seeded on every call, so two calls with one seed give the same map. The first
  // test below relies on this, writing one copy to disk and comparing with another.
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> depth(0, 24);
  Grey g{640, 480, {}};
  std::vector<int> cells(5 * 5);
  for (int& c : cells) c = depth(rng);
  for (int y = 0; y < g.height; ++y) {
    for (int x = 0; x < g.width; ++x) {
      // Integer division picks the cell: pixel (300, 200) falls in row 200 / 96 = 2 and column 300
      // / 128 = 2, which is cell 2 * 5 + 2 = 12 of the 25.
      g.pixels.push_back(static_cast<std::uint8_t>(cells[(y / 96) * 5 + x / 128]));
    }
  }
  return g;
}

// Fourteen rectangles of depth 8..40 on a far plane, later ones over earlier ones
// (x, y, width, height, depth), over 640 x 480: near surfaces beside the sides and
// steps of every height.
Grey Rectangles() {
  struct Rectangle {
    int x, y, width, height, depth;
  };
  constexpr Rectangle kRectangles[] = {
      {202, 333, 132, 59, 11},  {548, 48, 68, 145, 31},   {259, 109, 199, 47, 10},
      {428, 35, 72, 95, 23},    {434, 30, 73, 110, 15},   {63, 295, 107, 120, 33},
      {47, 285, 62, 68, 16},    {147, 276, 124, 93, 15},  {286, 349, 196, 79, 19},
      {192, 190, 76, 114, 14},  {32, 288, 190, 131, 11},  {437, 160, 102, 103, 37},
      {232, 185, 199, 158, 27}, {184, 124, 113, 141, 13},
  };
  Grey g{640, 480, std::vector<std::uint8_t>(640 * 480, 0)};
  // Table order decides what is seen, as each rectangle overwrites the pixels under it. Nothing
  // clips here, so every entry must lie inside the picture; the furthest now reach column 615 and
  // row 427.
  for (const Rectangle& r : kRectangles) {
    for (int y = r.y; y < r.y + r.height; ++y) {
      for (int x = r.x; x < r.x + r.width; ++x) {
        g.pixels[static_cast<std::size_t>(y * g.width + x)] = static_cast<std::uint8_t>(r.depth);
      }
    }
  }
  return g;
}

// The red channel of a PPM the renderer wrote (its depth maps are grey).
Grey FromPpm(const std::string& bytes) {
  const Ppm ppm = ReadPpm(bytes);
  Grey g{ppm.width, ppm.height, {}};
  // Steps from one red byte to the next, so the result has one pixel for each three bytes.
  for (std::size_t i = 0; i < ppm.rgb.size(); i += 3) {
    g.pixels.push_back(static_cast<std::uint8_t>(ppm.rgb[i]));
  }
  return g;
}

// Gathers the sums in one pass over the columns from margin up to width - margin, and all rows.
// Both pictures must have the truth's size, because its width indexes both. The result ignores
// scale and offset, so a reveal stretched to other greys still scores 1, but one with near and far
// swapped scores below zero. If either picture is flat the division is 0 / 0, and the NaN fails
// the callers' EXPECT_GE.
double Pearson(const Grey& truth, const Grey& revealed, int margin) {
  double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0, n = 0;
  for (int y = 0; y < truth.height; ++y) {
    for (int x = margin; x < truth.width - margin; ++x) {
      const auto i = static_cast<std::size_t>(y * truth.width + x);
      const double a = truth.pixels[i];
      const double b = revealed.pixels[i];
      sa += a;
      sb += b;
      saa += a * a;
      sbb += b * b;
      sab += a * b;
      n += 1;
    }
  }
  // This is n times the covariance, and each bracket below is n times a variance, so n cancels.
  // For truth 0, 2 and revealed 10, 30: cov = 60 - 2 * 40 / 2 = 20, the brackets are 2 and 200,
  // and r = 20 / sqrt(400) = 1.
  const double cov = sab - sa * sb / n;
  return cov / std::sqrt((saa - sa * sa / n) * (sbb - sb * sb / n));
}

// A true-colour tile: a colour ramp with grain.
std::string ColourTile() {
  std::mt19937 rng(1);
  std::uniform_int_distribution<int> grain(0, 60);
  std::string ppm = "P6\n128 128\n255\n";
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 128; ++x) {
      // The ramp climbs by 2 a pixel and wraps at 256, so it spans the full range once across 128
      // columns. At x = 127 with grain 60 the sum 314 wraps to 58.
      ppm += static_cast<char>((2 * x + grain(rng)) % 256);
      ppm += static_cast<char>((2 * y + grain(rng)) % 256);
      // Blue is grain alone, at most 240, so it needs no wrap.
      ppm += static_cast<char>(grain(rng) * 4);
    }
  }
  return ppm;
}

// Each case tells the reveal the symmetry its image was made with, so this measures the depths
// recovered and not the guess of the placement. The maps must exist before the cases run, as some
// are both an input file and the truth.
TEST(RenderReveal, RevealedDepthCorrelatesWithTheTrueDepth) {
  TempDir dir;
  InitFolder(dir.path());
  WriteFile(dir / "steps.pgm", Pgm(RandomSteps(3)));
  WriteFile(dir / "tile.ppm", ColourTile());
  ASSERT_EQ(RunRender(dir.path(), {"--shape", "doughnut", "--size", "800x600", "-p", "random", "-o",
                                   "x.ppm", "--save-depth", "doughnut.ppm", "-q"})
                .exitStatus,
            0);
  const Grey steps = RandomSteps(3);
  const Grey doughnut = FromPpm(ReadFile(dir / "doughnut.ppm"));
  // TORUS.BMP is the doughnut at 640 x 480.
  ASSERT_EQ(RunRender(dir.path(), {"--shape", "doughnut", "-p", "random", "-o", "x.ppm",
                                   "--save-depth", "torus.ppm", "-q"})
                .exitStatus,
            0);
  const Grey torus = FromPpm(ReadFile(dir / "torus.ppm"));

  struct Case {
    std::string label;
    std::vector<std::string> make;    // the hidden image's maker, writing hidden.*
    std::vector<std::string> reveal;  // extra reveal arguments
    // Points at one of the maps above, which must outlive the table.
    const Grey* truth;
    int margin;  // one repeat
  };
  const std::vector<Case> cases = {
      {"ours: the torus, links from the centre, the program's caption",
       {"TORUS.BMP", "-p", "PT1.BMP", "-o", "hidden.bmp"},
       {"-s", "symm"},
       &torus,
       112},
      {"ours: random steps, links from the right",
       {"steps.pgm", "-p", "random", "--seed", "4", "-s", "rtl", "-o", "hidden.png"},
       {"-s", "rtl"},
       &steps,
       100},
      {"ours: the doughnut in true colour, links from the left",
       {"doughnut.ppm", "-p", "tile.ppm", "-s", "ltr", "-o", "hidden.png"},
       {"-s", "ltr"},
       &doughnut,
       128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> make = c.make;
    make.push_back("-q");
    const RenderRun made = RunRender(dir.path(), make);
    // All cases share the folder and reuse revealed.ppm, so a failed run must stop the test here;
    // going on could score a file left by the case before.
    ASSERT_EQ(made.exitStatus, 0) << made.stderrText;
    // The hidden image's name is taken from the end of c.make, so each list must end with its
    // output file. The -q was added to the copy for that reason.
    std::vector<std::string> reveal = {"--reveal", c.make.back(), "-o", "revealed.ppm", "-q"};
    reveal.insert(reveal.end(), c.reveal.begin(), c.reveal.end());
    const RenderRun run = RunRender(dir.path(), reveal);
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    // The margin drops the columns at each side: for the torus, 112 leaves columns 112..527 of
    // 640.
    const double r = Pearson(*c.truth, FromPpm(ReadFile(dir / "revealed.ppm")), c.margin);
    EXPECT_GE(r, 0.9);
    std::printf("  %s: r = %.4f\n", c.label.c_str(), r);
  }
}

// With no -s, where the depths were placed is read from the picture: each of our
// placements, and hidden-surface pictures (depths at the pairs' centres).
TEST(RenderReveal, WhereTheDepthsWerePlacedIsFoundFromThePicture) {
  TempDir dir;
  // The steps on a far plane at the sides.
  Grey steps = RandomSteps(3);
  for (int y = 0; y < steps.height; ++y) {
    for (int x = 0; x < steps.width; ++x) {
      // Keeps the three middle columns of cells, x from 128 to 511. With the margin of 100 used
      // below, 28 columns of the far plane are still scored at each side.
      if (x < 128 || x >= 512) steps.pixels[static_cast<std::size_t>(y * steps.width + x)] = 0;
    }
  }
  WriteFile(dir / "steps.pgm", Pgm(steps));
  const Grey rectangles = Rectangles();
  WriteFile(dir / "rectangles.pgm", Pgm(rectangles));
  ASSERT_EQ(RunRender(dir.path(), {"--shape", "sphere", "-p", "random", "-o", "x.ppm",
                                   "--save-depth", "sphere.ppm", "-q"})
                .exitStatus,
            0);
  ASSERT_EQ(RunRender(dir.path(), {"--shape", "doughnut", "-p", "random", "-o", "x.ppm",
                                   "--save-depth", "doughnut.ppm", "-q"})
                .exitStatus,
            0);
  ASSERT_EQ(RunRender(dir.path(), {"--shape", "doughnut", "--size", "640x480", "-p", "random", "-o",
                                   "x.ppm", "--save-depth", "torus.ppm", "-q"})
                .exitStatus,
            0);
  const Grey sphere = FromPpm(ReadFile(dir / "sphere.ppm"));
  const Grey doughnut = FromPpm(ReadFile(dir / "doughnut.ppm"));
  const Grey torus = FromPpm(ReadFile(dir / "torus.ppm"));
  struct Case {
    std::string map;
    // Needs at least two entries, because the report at the end of the loop prints the second.
    std::vector<std::string> make;  // beside the map and the common settings
    const Grey* truth;
    std::string found;
    double least;  // r, with the placement found
  };
  const std::vector<Case> cases = {
      {"sphere.ppm", {"-s", "ltr"}, &sphere, "links from the left", 0.98},
      {"rectangles.pgm", {"-s", "ltr"}, &rectangles, "links from the left", 0.96},
      {"sphere.ppm", {"-s", "symm"}, &sphere, "links from the centre", 0.97},
      // Steep walls, whose windows span whole-pixel steps of the separation.
      {"torus.ppm", {"-s", "symm"}, &torus, "links from the centre", 0.965},
      {"doughnut.ppm", {"-s", "rtl"}, &doughnut, "links from the right", 0.97},
      {"doughnut.ppm", {"-s", "ltr", "--oversample", "4"}, &doughnut, "links from the left", 0.97},
      {"steps.pgm", {"--algorithm", "hsr"}, &steps, "depths at the pairs' centres", 0.95},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.map + " " + c.found);
    std::vector<std::string> make = {c.map, "-p", "random",    "--seed", "5",  "-r",         "100",
                                     "-z",  "1",  "--caption", "none",   "-o", "hidden.ppm", "-q"};
    make.insert(make.end(), c.make.begin(), c.make.end());
    const RenderRun made = RunRender(dir.path(), make);
    ASSERT_EQ(made.exitStatus, 0) << made.stderrText;
    // Run with -v, as the placement found is read from standard error, and without -s, which would
    // settle the placement beforehand.
    const RenderRun run =
        RunRender(dir.path(), {"--reveal", "hidden.ppm", "-o", "revealed.ppm", "-v"});
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    // The match runs on into the words after the placement, so it must be the one reported with
    // the separations and not a mention elsewhere in the output.
    EXPECT_NE(run.stderrText.find("s, " + c.found + ": separations from"), std::string::npos)
        << run.stderrText;
    // The margin equals the -r 100 the images were made with.
    const double r = Pearson(*c.truth, FromPpm(ReadFile(dir / "revealed.ppm")), 100);
    EXPECT_GE(r, c.least);
    std::printf("  %s %s: %s, r = %.4f\n", c.map.c_str(), c.make[1].c_str(), c.found.c_str(), r);
  }
}

// A picture this wide has more separations to sample than are worth trying in every
// sampled row: the range found from a few rows first must still hold the near and
// the far surfaces (separations 64 and 100) and the steps between, though most of the
// sample sees the far plane.
TEST(RenderReveal, WidePicturesFindTheirWholeRangeOfSeparations) {
  TempDir dir;
  // Twelve cells of 150 columns fill the 1800. The nearest depth, 36, brings the repeat of 100
  // down to 64, and stands in one cell only, at columns 600..749.
  constexpr int kCells[] = {0, 0, 10, 0, 36, 0, 0, 10, 20, 30, 0, 0};
  Grey steps{1800, 320, {}};
  for (int y = 0; y < steps.height; ++y) {
    for (int x = 0; x < steps.width; ++x) {
      // True for rows 55..265, since 320 / 3 is 106 in whole numbers; the rows above and below are
      // all far plane.
      const bool band = std::abs(y - steps.height / 2) < steps.height / 3;
      steps.pixels.push_back(static_cast<std::uint8_t>(band ? kCells[x / 150] : 0));
    }
  }
  WriteFile(dir / "steps.pgm", Pgm(steps));
  struct Case {
    const char* symmetry;
    double least;  // r
  };
  for (const Case& c : {Case{"ltr", 0.95}, Case{"symm", 0.9}}) {
    SCOPED_TRACE(c.symmetry);
    const RenderRun made =
        RunRender(dir.path(), {"steps.pgm", "-p", "random", "--seed", "5", "-r", "100", "-z", "1",
                               "--caption", "none", "-s", c.symmetry, "-o", "hidden.ppm", "-q"});
    ASSERT_EQ(made.exitStatus, 0) << made.stderrText;
    const RenderRun run =
        RunRender(dir.path(), {"--reveal", "hidden.ppm", "-o", "revealed.ppm", "-v"});
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    const std::size_t from = run.stderrText.find("separations from ");
    ASSERT_NE(from, std::string::npos) << run.stderrText;
    // Searched from the first match onwards, so that an earlier " to " in the output is not taken
    // for the range's.
    const std::size_t to = run.stderrText.find(" to ", from);
    ASSERT_NE(to, std::string::npos) << run.stderrText;
    // Skips the 17 characters of "separations from "; stod then reads the number and stops at the
    // first character that is no part of it. The 4 below skips " to " likewise.
    EXPECT_NEAR(std::stod(run.stderrText.substr(from + 17)), 64, 2) << run.stderrText;
    EXPECT_NEAR(std::stod(run.stderrText.substr(to + 4)), 100, 3) << run.stderrText;
    const double r = Pearson(steps, FromPpm(ReadFile(dir / "revealed.ppm")), 100);
    EXPECT_GE(r, c.least);
    std::printf("  1800 x 320 steps, %s: r = %.4f\n", c.symmetry, r);
  }
}

// Reveals a picture from another maker, with no -s given. The test is skipped where the shell does
// not find the tool.
TEST(RenderReveal, PamstereogramsPicturesRevealToo) {
  if (std::system("command -v pamstereogram >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "pamstereogram (netpbm) is not installed";
  }
  TempDir dir;
  const Grey steps = RandomSteps(5);
  // Declares the deepest value, 24, as the maxval, so the map uses the tool's whole depth range.
  WriteFile(dir / "steps.pgm", Pgm(steps, 24));
  // The shell changes folder by itself, leaving the test's own working directory alone. Joined by
  // &&, the status is nonzero if either the cd or the tool fails.
  const std::string command =
      "cd '" + dir.path().string() +
      "' && pamstereogram -dpi 45 -color steps.pgm > hidden.ppm 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const RenderRun run =
      RunRender(dir.path(), {"--reveal", "hidden.ppm", "-o", "revealed.ppm", "-q"});
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  const double r = Pearson(steps, FromPpm(ReadFile(dir / "revealed.ppm")), 56);
  EXPECT_GE(r, 0.9);
  std::printf("  pamstereogram, random steps: r = %.4f\n", r);
}

// Checks the direction and strength of the greys, which correlation cannot do in full: it would
// accept a faint picture too.
TEST(RenderReveal, NearIsBrightAndCrossEyedPicturesTurnOver) {
  TempDir dir;
  // A near square over a far plane, hidden both ways.
  Grey square{400, 300, {}};
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 400; ++x) {
      square.pixels.push_back(x >= 150 && x < 250 && y >= 100 && y < 200 ? 20 : 0);
    }
  }
  WriteFile(dir / "square.pgm", Pgm(square));
  for (const char* algorithm : {"classic", "hsr"}) {
    for (const bool crossEyed : {false, true}) {
      SCOPED_TRACE(std::string(algorithm) + (crossEyed ? ", cross-eyed" : ", wall-eyed"));
      std::vector<std::string> make = {"square.pgm", "-p", "random", "-o",          "h.png",
                                       "-q",         "-z", "1",      "--algorithm", algorithm};
      std::vector<std::string> reveal = {"--reveal", "h.png", "-o", "r.ppm", "-q"};
      // The two options belong together: one swaps near and far when hiding, the other tells the
      // reveal to swap them back, so the same brightness is expected in all four runs.
      if (crossEyed) {
        make.push_back("--invert");
        reveal.push_back("--cross-eyed");
      }
      ASSERT_EQ(RunRender(dir.path(), make).exitStatus, 0);
      const RenderRun run = RunRender(dir.path(), reveal);
      ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
      const Grey r = FromPpm(ReadFile(dir / "r.ppm"));
      // Row 150, column 200 is inside the square, which covers columns 150..249 and rows 100..199.
      // Row 50 of the same column, tested next, is above it on the far plane.
      EXPECT_GT(r.pixels[150 * 400 + 200], 200) << "the square is near: bright";
      EXPECT_LT(r.pixels[50 * 400 + 200], 50) << "the plane is far: dark";
    }
  }
}

// Status 1 stands for an input that cannot be read or revealed, 2 for arguments that are refused.
TEST(RenderReveal, ErrorsNameTheFileAndTheFault) {
  TempDir dir;
  // The 16 bytes fill 8 x 2 exactly, so the width is the only thing to complain of, not missing
  // data.
  WriteFile(dir / "narrow.pgm", "P5\n8 2\n255\n0123456789abcdef");
  // Just the eight bytes of the PNG signature, enough to be recognised as PNG but with no picture
  // after it.
  WriteFile(dir / "cut.png", "\x89PNG\r\n\x1a\n");
  // Complete but only 2 rows high, so a reveal that got as far as the picture would exit with 1.
  // The cases expecting 2 thus show that the arguments were refused instead. The "./d.pgm" case
  // names the input by another spelling.
  WriteFile(dir / "d.pgm", "P5\n40 2\n255\n" + std::string(80, 'x'));
  std::string noise = "P5\n300 200\n255\n";
  std::mt19937 rng(2);
  for (int i = 0; i < 300 * 200; ++i) noise += static_cast<char>(rng() & 0xFF);
  WriteFile(dir / "noise.pgm", noise);
  struct Case {
    std::vector<std::string> args;
    int exit;
    std::string says;
  };
  const std::vector<Case> cases = {
      {{"--reveal", "narrow.pgm", "-o", "r.png"}, 1, "narrow.pgm: too narrow to reveal"},
      {{"--reveal", "noise.pgm", "-o", "r.png"}, 1, "noise.pgm: no part of it repeats"},
      {{"--reveal", "d.pgm", "-o", "r.png"}, 1, "d.pgm: too short to reveal: 2 rows high"},
      {{"--reveal", "cut.png", "-o", "r.png"}, 1, "cut.png: "},
      {{"--reveal", "none.png", "-o", "r.png"}, 1, "none.png: No such file or directory"},
      {{"--reveal", "d.pgm", "-o", "./d.pgm", "-f", "ppm"}, 2, "is the hidden image d.pgm"},
      {{"--reveal", "d.pgm", "-o", "r.tga"}, 2, "cannot tell the output format"},
      {{"--reveal", "d.pgm", "-p", "random", "-o", "r.png"}, 2, "needs no pattern"},
      {{"--reveal", "d.pgm", "--depth-fraction", "0.5", "-o", "r.png"}, 2, "not --reveal"},
      {{"--reveal", "d.pgm", "d.pgm", "-o", "r.png"}, 2, "give no DEPTH file"},
      {{"--reveal", "d.pgm", "-O", "."}, 2, "-o FILE"},
      {{"--reveal", "d.pgm", "-o", "r.png", "-r", "3"}, 2, "--repeat 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    const RenderRun run = RunRender(dir.path(), c.args);
    // These are EXPECTs so that one wrong message does not keep the remaining cases from running.
    EXPECT_EQ(run.exitStatus, c.exit) << run.stderrText;
    EXPECT_NE(run.stderrText.find(c.says), std::string::npos) << run.stderrText;
  }
  // Checked once after all the cases, since nearly all name the same output: none of them may have
  // left it behind.
  EXPECT_FALSE(std::filesystem::exists(dir / "r.png"));
  // The input must be byte for byte as written, above all after the case that named it as the
  // output.
  EXPECT_EQ(ReadFile(dir / "d.pgm"), "P5\n40 2\n255\n" + std::string(80, 'x'));
}

}  // namespace
}  // namespace veldan::test
