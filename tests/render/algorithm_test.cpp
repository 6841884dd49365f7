// veldan-render --algorithm: classic is the program's forward links, byte for byte;
// hsr (symmetric links with hidden-surface removal) hides the same surface, which
// --reveal finds again.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "render/render_run.h"
#include "support/veldan_run.h"

namespace veldan::test {
namespace {

// The fraction of pixels (less `margin` at each side) whose revealed grey, fitted
// to the true depth by least squares, is within one depth unit of it.
double ShareWithinOne(const std::string& truthPgm, const Ppm& revealed, int margin) {
  const std::size_t start = truthPgm.size() - static_cast<std::size_t>(revealed.width) *
                                                  static_cast<std::size_t>(revealed.height);
  std::vector<double> g;
  std::vector<double> d;
  for (int y = 0; y < revealed.height; ++y) {
    for (int x = margin; x < revealed.width - margin; ++x) {
      const auto i = static_cast<std::size_t>(y * revealed.width + x);
      g.push_back(static_cast<std::uint8_t>(revealed.rgb[3 * i]));
      d.push_back(static_cast<std::uint8_t>(truthPgm[start + i]));
    }
  }
  double mg = 0, md = 0;
  for (std::size_t i = 0; i < g.size(); ++i) {
    mg += g[i];
    md += d[i];
  }
  mg /= static_cast<double>(g.size());
  md /= static_cast<double>(g.size());
  double cov = 0, var = 0;
  for (std::size_t i = 0; i < g.size(); ++i) {
    cov += (g[i] - mg) * (d[i] - md);
    var += (g[i] - mg) * (g[i] - mg);
  }
  const double a = cov / var;
  const double b = md - a * mg;
  int within = 0;
  for (std::size_t i = 0; i < g.size(); ++i) within += std::abs(a * g[i] + b - d[i]) <= 1;
  return static_cast<double>(within) / static_cast<double>(g.size());
}

TEST(RenderAlgorithm, ClassicIsTheDefaultByteForByte) {
  TempDir dir;
  InitFolder(dir.path());
  for (const char* format : {"bmp", "ppm"}) {
    ASSERT_EQ(RunRender(dir.path(), {"TORUS.BMP", "-p", "PT1.BMP", "-f", format, "-o", "a", "-q"})
                  .exitStatus,
              0);
    ASSERT_EQ(RunRender(dir.path(), {"TORUS.BMP", "-p", "PT1.BMP", "-f", format, "-o", "b", "-q",
                                     "--algorithm", "classic"})
                  .exitStatus,
              0);
    EXPECT_TRUE(ReadFile(dir / "a") == ReadFile(dir / "b")) << format;
  }
}

// The torus, as a PGM: the red channel of the map --shape doughnut saves.
std::string TorusPgm(const std::filesystem::path& dir) {
  EXPECT_EQ(RunRender(dir, {"--shape", "doughnut", "-p", "random", "-o", "x.ppm", "--save-depth",
                            "torus.ppm", "-q"})
                .exitStatus,
            0);
  const Ppm saved = ReadPpm(ReadFile(dir / "torus.ppm"));
  std::string pgm = "P5\n640 480\n255\n";
  for (std::size_t i = 0; i < saved.rgb.size(); i += 3) pgm += saved.rgb[i];
  return pgm;
}

// Random steps: 80x60 blocks at depths 0..30, the steepest edges a repeat allows.
std::string StepsPgm() {
  std::uint32_t state = 7;
  std::vector<int> level(64);
  for (int& l : level) {
    state = state * 1664525u + 1013904223u;
    l = static_cast<int>((state >> 16) % 31);
  }
  std::string pgm = "P5\n640 480\n255\n";
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) pgm += static_cast<char>(level[(y / 60) * 8 + x / 80]);
  }
  return pgm;
}

// A square 240 pixels wide at depth 30 standing over a plane at 0: edges steep
// enough that each hides a band 15 pixels wide from one eye.
std::string SquarePgm() {
  std::string pgm = "P5\n640 480\n255\n";
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      pgm += static_cast<char>(x >= 200 && x < 440 && y >= 120 && y < 360 ? 30 : 0);
    }
  }
  return pgm;
}

TEST(RenderAlgorithm, HiddenSurfaceRemovalRevealsBetterThanForwardLinks) {
  TempDir dir;
  struct Case {
    const char* name;
    std::string pgm;
    double floor;  // the share hsr reaches at least
  };
  const Case cases[] = {{"square over a plane", SquarePgm(), 0.95},
                        {"torus", TorusPgm(dir.path()), 0.8},
                        {"steps", StepsPgm(), 0.9}};
  for (const Case& c : cases) {
    WriteFile(dir / "depth.pgm", c.pgm);
    double share[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
      const bool hsr = k == 1;
      std::vector<std::string> make = {"depth.pgm", "-p", "random",      "--seed",
                                       "4",         "-z", "1",           "-o",
                                       "h.ppm",     "-q", "--algorithm", hsr ? "hsr" : "classic"};
      ASSERT_EQ(RunRender(dir.path(), make).exitStatus, 0) << c.name;
      std::vector<std::string> reveal = {"--reveal", "h.ppm", "-o", "r.ppm", "-q"};
      if (!hsr) {
        reveal.push_back("-s");  // forward links place each depth where they start
        reveal.push_back("symm");
      }
      const RenderRun run = RunRender(dir.path(), reveal);
      ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
      share[k] = ShareWithinOne(c.pgm, ReadPpm(ReadFile(dir / "r.ppm")), 100);
    }
    std::printf("  %s, within one depth unit: classic %.4f, hsr %.4f\n", c.name, share[0],
                share[1]);
    EXPECT_GE(share[1], share[0]) << c.name;
    EXPECT_GE(share[1], c.floor) << c.name;
  }
}

TEST(RenderAlgorithm, HsrAndOversampleDoNotGoTogether) {
  TempDir dir;
  WriteFile(dir / "d.pgm", "P5\n40 2\n255\n" + std::string(80, 'x'));
  const RenderRun run = RunRender(dir.path(), {"d.pgm", "-p", "random", "--algorithm", "hsr",
                                               "--oversample", "2", "-o", "o.png"});
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_NE(run.stderrText.find("--oversample goes with --algorithm classic"), std::string::npos)
      << run.stderrText;
  EXPECT_EQ(RunRender(dir.path(), {"d.pgm", "-p", "random", "--algorithm", "fast", "-o", "o.png"})
                .exitStatus,
            2);
}

}  // namespace
}  // namespace veldan::test
