// A hidden image revealed in bands of rows against the same picture revealed whole:
// alike, as near the true depth, and with no step where two bands meet.
#include "render/reveal_bands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "render/render_run.h"
#include "render/rgb_picture.h"
#include "support/veldan_run.h"

namespace veldan::test {
namespace {

using Greys = std::vector<double>;

// Pearson's r over the columns from `margin` to the width less it.
double Pearson(const Greys& a, const Greys& b, int width, int margin) {
  double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0, n = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto x = static_cast<int>(i % static_cast<std::size_t>(width));
    if (x < margin || x >= width - margin) continue;
    sa += a[i];
    sb += b[i];
    saa += a[i] * a[i];
    sbb += b[i] * b[i];
    sab += a[i] * b[i];
    n += 1;
  }
  const double cov = sab - sa * sb / n;
  return cov / std::sqrt((saa - sa * sa / n) * (sbb - sb * sb / n));
}

// The mean difference between row y and the row above, over the columns in use.
double RowStep(const Greys& g, int width, int y, int margin) {
  double sum = 0;
  for (int x = margin; x < width - margin; ++x) {
    const auto at = static_cast<std::size_t>(y * width + x);
    sum += std::abs(g[at] - g[at - static_cast<std::size_t>(width)]);
  }
  return sum / (width - 2 * margin);
}

Greys Doubles(const std::vector<std::uint8_t>& bytes) {
  return Greys(bytes.begin(), bytes.end());
}

// The red channel of the depth map the render saved.
Greys TrueDepth(const std::filesystem::path& ppm) {
  const Ppm depth = ReadPpm(ReadFile(ppm));
  Greys g;
  for (std::size_t i = 0; i < depth.rgb.size(); i += 3)
    g.push_back(static_cast<std::uint8_t>(depth.rgb[i]));
  return g;
}

TEST(RevealBands, BandsRevealAsTheWholePictureDoesWithNoStepAtTheirJoins) {
  TempDir dir;
  struct Case {
    std::string label;
    std::vector<std::string> make;  // writing hidden.ppm and depth.ppm
    RevealSettings settings;
  };
  RevealSettings found;
  found.findAnchor = true;
  RevealSettings fromLeft;
  fromLeft.anchor = RevealSettings::Anchor::kLtr;
  const std::vector<Case> cases = {
      {"a sphere, links from the centre, found",
       {"--shape", "sphere", "--size", "720x576", "-s", "symm"},
       found},
      {"a doughnut, links from the left, given",
       {"--shape", "doughnut", "--size", "720x576", "-s", "ltr"},
       fromLeft},
      {"a sphere at the pairs' centres",
       {"--shape", "sphere", "--size", "720x576", "--algorithm", "hsr"},
       RevealSettings{}},
  };
  // Bands of 40 rows and 32 of margin each side; the first pass's 8 strips of 16 rows.
  const BandRows bands{72, 16, 128};
  const int margin = 100;  // about a repeat at each side
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> make = c.make;
    for (const char* a : {"-p", "random", "--seed", "5", "-r", "100", "-z", "1", "--caption",
                          "none", "-o", "hidden.ppm", "--save-depth", "depth.ppm", "-q"}) {
      make.emplace_back(a);
    }
    const RenderRun made = RunRender(dir.path(), make);
    ASSERT_EQ(made.exitStatus, 0) << made.stderrText;
    const std::string hidden = (dir / "hidden.ppm").string();
    const std::atomic<bool> cancel{false};
    const Revealed whole = Reveal(ReadRgbPicture(hidden), c.settings, cancel, nullptr);
    std::vector<std::uint8_t> rows(whole.grey.size());
    int next = 0;
    const Revealed banded = RevealInBands(
        hidden, c.settings, bands, cancel, nullptr, [&](int y, std::span<const std::uint8_t> row) {
          ASSERT_EQ(y, next++);
          ASSERT_EQ(row.size(), static_cast<std::size_t>(whole.width));
          std::copy(row.begin(), row.end(),
                    rows.begin() + static_cast<std::ptrdiff_t>(y) * whole.width);
        });
    ASSERT_EQ(next, whole.height);
    EXPECT_TRUE(banded.found);
    EXPECT_EQ(banded.anchor, whole.anchor);
    const Greys truth = TrueDepth(dir / "depth.ppm");
    const int width = whole.width;
    const Greys inBands = Doubles(rows);
    const double alike = Pearson(inBands, Doubles(whole.grey), width, margin);
    const double rBanded = Pearson(inBands, truth, width, margin);
    const double rWhole = Pearson(Doubles(whole.grey), truth, width, margin);
    EXPECT_GE(alike, 0.98);
    EXPECT_GE(rBanded, rWhole - 0.01);
    // Where two bands meet, the rows step no more than rows elsewhere do.
    double joins = 0;
    double elsewhere = 0;
    int joinCount = 0;
    for (int y = 1; y < whole.height; ++y) {
      const double step = RowStep(inBands, width, y, margin);
      if (y % 40 == 0) {
        joins += step;
        ++joinCount;
      } else {
        elsewhere += step;
      }
    }
    joins /= joinCount;
    elsewhere /= whole.height - 1 - joinCount;
    EXPECT_LE(joins, 1.5 * elsewhere + 0.1);
    std::printf(
        "  %s: banded ~ whole %.4f, r %.4f (whole %.4f), row steps %.3f at joins, %.3f "
        "elsewhere\n",
        c.label.c_str(), alike, rBanded, rWhole, joins, elsewhere);
  }
}

// The rows of a PGM of 8-bit samples.
Greys FromPgm(const std::string& bytes, int& width, int& height) {
  int maxval = 0;
  int consumed = 0;
  std::sscanf(bytes.c_str(), "P5 %d %d %d%n", &width, &height, &maxval, &consumed);
  Greys g;
  for (auto at = static_cast<std::size_t>(consumed) + 1; at < bytes.size(); ++at)
    g.push_back(static_cast<std::uint8_t>(bytes[at]));
  return g;
}

// Past the most pixels read whole, veldan-render reveals in bands: a dome of depth
// 0..60 at 4200x4000 comes out whole and as deep as at any size, and what needs the
// whole picture says so.
TEST(RevealBands, PicturesTooLargeToHoldAreRevealedInBands) {
  TempDir dir;
  constexpr int kWidth = 4200;
  constexpr int kHeight = 4000;
  std::string dome = "P5\n4200 4000\n255\n";
  Greys truth;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const double dx = x - kWidth / 2.0;
      const double dy = y - kHeight / 2.0;
      const double r = 0.45 * kHeight;
      const auto d = static_cast<std::uint8_t>(
          60 * std::sqrt(std::max(0.0, 1 - (dx * dx + dy * dy) / (r * r))));
      dome += static_cast<char>(d);
      truth.push_back(d);
    }
  }
  WriteFile(dir / "dome.pgm", dome);
  ASSERT_EQ(RunRender(dir.path(), {"dome.pgm", "-p", "random", "--seed", "5", "-r", "100", "-z",
                                   "1", "--caption", "none", "-o", "hidden.ppm", "-q"})
                .exitStatus,
            0);
  const RenderRun run =
      RunRender(dir.path(), {"--reveal", "hidden.ppm", "-o", "revealed.pgm", "-v"});
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  EXPECT_NE(run.stderrText.find("revealed hidden.ppm in"), std::string::npos) << run.stderrText;
  int width = 0;
  int height = 0;
  const Greys revealed = FromPgm(ReadFile(dir / "revealed.pgm"), width, height);
  ASSERT_EQ(width, kWidth);
  ASSERT_EQ(height, kHeight);
  ASSERT_EQ(revealed.size(), truth.size());
  const double r = Pearson(revealed, truth, kWidth, 100);
  EXPECT_GE(r, 0.9);
  std::printf("  4200x4000 in bands: r %.4f\n", r);

  struct Refused {
    std::vector<std::string> args;
    std::string says;
  };
  WriteFile(dir / "small.pgm", "P5\n16 16\n255\n" + std::string(256, '\0'));
  for (const Refused& c : std::vector<Refused>{
           {{"--view", "anaglyph", "-o", "view.png"}, "--view takes a hidden image of more than"},
           {{"-o", "depth.pgm", "--true-depth", "small.pgm"},
            "--true-depth compares a hidden image"},
       }) {
    std::vector<std::string> args = {"--reveal", "hidden.ppm", "-q"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RenderRun refused = RunRender(dir.path(), args);
    EXPECT_NE(refused.exitStatus, 0);
    EXPECT_NE(refused.stderrText.find(c.says), std::string::npos) << refused.stderrText;
  }
}

}  // namespace
}  // namespace veldan::test
