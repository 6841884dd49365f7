// veldan-render --oversample N: links in shifts of 1/N pixel. N = 1 is the plain
// render byte for byte; a flat depth map is the same picture at any N; on a smooth
// ramp at a small z-scale the surface comes out smoother, measured through --reveal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "render/render_run.h"
#include "support/veldan_run.h"

namespace veldan::test {
namespace {

// Makes a grey depth map that rises from left to right, with every row the same. At width 1000 a
// grey level lasts about four pixels, and column 500 holds 128.
std::string Ramp(int width, int height) {
  std::string pgm = "P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) pgm += static_cast<char>(std::min(255, x * 256 / width));
  }
  return pgm;
}

// Makes a true-colour tile of random bytes, three to a pixel. The same seed gives the same tile,
// as the standard fixes the output of mt19937.
std::string NoiseTile(int width, int height, unsigned seed) {
  std::mt19937 rng(seed);
  std::string ppm = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  for (int i = 0; i < 3 * width * height; ++i) ppm += static_cast<char>(rng() & 0xFF);
  return ppm;
}

// RMS of each row's distance from its least-squares line over x = margin..w-margin-1,
// the median over the rows.
double MedianRowRms(const Ppm& p, int margin) {
  // Holds one deviation per row. Fitting each row on its own keeps differences between rows out of
  // the measure.
  std::vector<double> rms;
  for (int y = 0; y < p.height; ++y) {
    double sx = 0, sy = 0, sxx = 0, sxy = 0, n = 0;
    for (int x = margin; x < p.width - margin; ++x) {
      // Only the red byte is read, so the picture is taken to be grey.
      const double v =
          static_cast<std::uint8_t>(p.rgb[3 * static_cast<std::size_t>(y * p.width + x)]);
      sx += x;
      sy += v;
      sxx += double(x) * x;
      sxy += x * v;
      n += 1;
    }
    // Slope and intercept of the least-squares line from the sums. The divisor is zero when fewer
    // than two columns lie between the margins, so width must exceed 2 * margin + 1; the test
    // below leaves 1000 - 400 = 600 columns.
    const double k = (sxy - sx * sy / n) / (sxx - sx * sx / n);
    const double b = (sy - k * sx) / n;
    double e = 0;
    for (int x = margin; x < p.width - margin; ++x) {
      const double v =
          static_cast<std::uint8_t>(p.rgb[3 * static_cast<std::size_t>(y * p.width + x)]);
      e += (v - (k * x + b)) * (v - (k * x + b));
    }
    rms.push_back(std::sqrt(e / n));
  }
  // Only the middle element has to be in place, so a full sort is not needed. For an even count
  // this is the upper of the two middle values: index 60 of 120 rows. A few bad rows hardly move a
  // median.
  std::nth_element(rms.begin(), rms.begin() + static_cast<std::ptrdiff_t>(rms.size() / 2),
                   rms.end());
  return rms[rms.size() / 2];
}

TEST(RenderOversample, OneIsThePlainRenderAndAFlatMapIsTheSameAtAnyN) {
  TempDir dir;
  // The test writes no PT1.BMP of its own, so the folder has to be set up before the loop uses
  // that pattern.
  InitFolder(dir.path());
  WriteFile(dir / "ramp.pgm", Ramp(300, 40));
  WriteFile(dir / "tile.ppm", NoiseTile(64, 64, 3));
  std::string flat = "P5\n700 30\n255\n" + std::string(700 * 30, '\0');
  WriteFile(dir / "flat.pgm", flat);
  for (const char* pattern : {"PT1.BMP", "tile.ppm"}) {
    for (const char* symmetry : {"ltr", "symm", "rtl"}) {
      SCOPED_TRACE(std::string(pattern) + " " + symmetry);
      for (const char* format : {"bmp", "ppm"}) {
        const std::vector<std::string> plain = {"ramp.pgm", "-p", pattern, "-s", symmetry, "-z",
                                                "0.5",      "-f", format,  "-q", "-o",     "plain"};
        // The copy gets its own output name by replacing the last argument, so the output name
        // must stay last in plain.
        std::vector<std::string> one = plain;
        one.back() = "one";
        one.push_back("--oversample");
        one.push_back("1");
        ASSERT_EQ(RunRender(dir.path(), plain).exitStatus, 0);
        ASSERT_EQ(RunRender(dir.path(), one).exitStatus, 0);
        // Comparing inside EXPECT_TRUE keeps the bytes of both files out of the failure text.
        EXPECT_TRUE(ReadFile(dir / "plain") == ReadFile(dir / "one")) << format;
      }
      // Flat: every link is a whole repeat at any N (fine rows wider than the core's
      // 2048 too, at N = 4).
      std::string plainFlat;
      // N = 1 has to come first, as its picture becomes the reference for 2 and 4. At N = 4 the
      // 700 columns become 2800 fine ones.
      for (const char* n : {"1", "2", "4"}) {
        const RenderRun run = RunRender(dir.path(), {"flat.pgm", "-p", pattern, "-s", symmetry,
                                                     "--oversample", n, "-o", "f.ppm", "-q"});
        ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
        if (plainFlat.empty()) plainFlat = ReadFile(dir / "f.ppm");
        EXPECT_TRUE(ReadFile(dir / "f.ppm") == plainFlat) << "N = " << n;
      }
    }
  }
}

TEST(RenderOversample, FourGivesASmootherRampThanOne) {
  TempDir dir;
  WriteFile(dir / "ramp.pgm", Ramp(1000, 120));
  WriteFile(dir / "tile.ppm", NoiseTile(200, 100, 1));
  for (const char* symmetry : {"ltr", "symm", "rtl"}) {
    double rms[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
      const std::string n = i == 0 ? "1" : "4";
      ASSERT_EQ(RunRender(dir.path(), {"ramp.pgm", "-p", "tile.ppm", "-r", "200", "-z", "0.25",
                                       "-s", symmetry, "--oversample", n, "-o", "h.ppm", "-q"})
                    .exitStatus,
                0);
      const RenderRun run =
          RunRender(dir.path(), {"--reveal", "h.ppm", "-s", symmetry, "-o", "r.ppm", "-q"});
      ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
      rms[i] = MedianRowRms(ReadPpm(ReadFile(dir / "r.ppm")), 200);
    }
    std::printf("  %s, row RMS from a line: %.3f without, %.3f with --oversample 4\n", symmetry,
                rms[0], rms[1]);
    EXPECT_LE(rms[1], 0.5 * rms[0]) << symmetry;
  }
}

// With no hint: the oversampled picture blends the pixels no link reaches, but a
// slope read at the pairs' centres breaks at the seam, which tells links from the
// centre; a hidden-surface picture of the same ramp has no seam to tell.
TEST(RenderOversample, TheRampRevealsWithNoHintAsSmoothAsTold) {
  TempDir dir;
  WriteFile(dir / "ramp.pgm", Ramp(1000, 120));
  WriteFile(dir / "tile.ppm", NoiseTile(200, 100, 1));
  struct Case {
    std::vector<std::string> make;
    std::string found;
  };
  const std::vector<Case> cases = {
      {{"--oversample", "1"}, "links from the centre"},
      {{"--oversample", "4"}, "links from the centre"},
      {{"--algorithm", "hsr"}, "depths at the pairs' centres"},
  };
  std::vector<double> rms;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.make[0] + " " + c.make[1]);
    std::vector<std::string> make = {"ramp.pgm", "-p",   "tile.ppm", "-r",    "200",
                                     "-z",       "0.25", "-o",       "h.ppm", "-q"};
    make.insert(make.end(), c.make.begin(), c.make.end());
    ASSERT_EQ(RunRender(dir.path(), make).exitStatus, 0);
    const RenderRun run = RunRender(dir.path(), {"--reveal", "h.ppm", "-o", "r.ppm", "-v"});
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    EXPECT_NE(run.stderrText.find("s, " + c.found + ": separations from"), std::string::npos)
        << run.stderrText;
    rms.push_back(MedianRowRms(ReadPpm(ReadFile(dir / "r.ppm")), 200));
  }
  std::printf("  no hint, row RMS from a line: %.3f without, %.3f with --oversample 4\n", rms[0],
              rms[1]);
  EXPECT_LE(rms[1], 0.5 * rms[0]);
}

// Random dots are indexed: each pixel is the sample at its centre, and a shift of a
// fraction of a pixel shows as the share of pixels that match at either whole
// separation beside it. Read as that share, the ramp comes out smoother than its
// plain picture's steps of a whole pixel allow.
TEST(RenderOversample, RandomDotsShiftsOfAFractionOfAPixelAreReadAsSuch) {
  TempDir dir;
  WriteFile(dir / "ramp.pgm", Ramp(1000, 120));
  ASSERT_EQ(RunRender(dir.path(), {"ramp.pgm", "-p", "random=200x100", "--seed", "5", "-r", "200",
                                   "-z", "0.25", "--oversample", "4", "-o", "h.ppm", "-q"})
                .exitStatus,
            0);
  const RenderRun run = RunRender(dir.path(), {"--reveal", "h.ppm", "-s", "symm", "-o", "r.ppm"});
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  const double rms = MedianRowRms(ReadPpm(ReadFile(dir / "r.ppm")), 200);
  std::printf("  random dots, --oversample 4, row RMS from a line: %.3f\n", rms);
  EXPECT_LE(rms, 0.63);
}

TEST(RenderOversample, OutOfRangeIsBadUsage) {
  TempDir dir;
  WriteFile(dir / "ramp.pgm", Ramp(100, 10));
  WriteFile(dir / "wide.ppm", NoiseTile(5000, 2, 1));
  // 9 and 0 are refused as values. The last case joins N = 8 with a tile 5000 pixels wide, which
  // would be 40,000 fine pixels, and is also an error of usage: exit 2, where a bad file gives 1.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"ramp.pgm", "-p", "random", "--oversample", "9", "-o", "o.png"},
           {"ramp.pgm", "-p", "random", "--oversample", "0", "-o", "o.png"},
           {"ramp.pgm", "-p", "wide.ppm", "--oversample", "8", "-o", "o.png"}}) {
    const RenderRun run = RunRender(dir.path(), args);
    EXPECT_EQ(run.exitStatus, 2) << run.stderrText;
    EXPECT_NE(run.stderrText.find("--oversample"), std::string::npos) << run.stderrText;
  }
  // The three runs share one output name, so a single check after the loop covers them all.
  EXPECT_FALSE(std::filesystem::exists(dir / "o.png"));
}

}  // namespace
}  // namespace veldan::test
