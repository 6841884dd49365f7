// Views made from a surface: the disparity between them is the surface's, nearer
// hides farther, and holes show what lies behind.
#include "core/views/view_synthesis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/views/side_by_side.h"
#include "support/block_match.h"

namespace veldan {
namespace {

struct Surface {
  int width;
  int height;
  std::vector<std::uint8_t> rgb;
  std::vector<float> disparity;
  SurfacePicture Picture() const { return {width, height, rgb, disparity}; }
};

// Grey noise on the surface, values `low`..`low + 99`, where `near` says.
Surface NoiseSurface(int width, int height, float far, float nearD, int x0, int x1, int y0,
                     int y1) {
  Surface s{width, height, {}, {}};
  std::mt19937 bits(7);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
      const auto g = static_cast<std::uint8_t>((inside ? 156 : 0) + bits() % 100);
      s.rgb.insert(s.rgb.end(), {g, g, g});
      s.disparity.push_back(inside ? nearD : far);
    }
  }
  return s;
}

TEST(ViewSynthesis, AFlatSurfaceMovesByHalfItsDisparityEachWay) {
  const Surface s = NoiseSurface(40, 3, 6.0f, 6.0f, 0, 0, 0, 0);
  const std::vector<std::uint8_t> left = SynthesizeView(s.Picture(), 0.0);
  const std::vector<std::uint8_t> right = SynthesizeView(s.Picture(), 1.0);
  const std::vector<std::uint8_t> centre = SynthesizeView(s.Picture(), 0.5);
  EXPECT_EQ(centre, s.rgb);
  for (int y = 0; y < 3; ++y) {
    for (int x = 3; x < 37; ++x) {
      const std::size_t at = static_cast<std::size_t>(y * 40 + x) * 3;
      EXPECT_EQ(left[at + 3 * 3], s.rgb[at]) << x;   // x + 3 in the left view
      EXPECT_EQ(right[at - 3 * 3], s.rgb[at]) << x;  // x - 3 in the right
    }
  }
}

TEST(ViewSynthesis, NearerHidesFartherAndTheDisparityIsMeasuredBack) {
  // A square 12 pixels of disparity nearer than the plane at 2.
  const Surface s = NoiseSurface(160, 60, 2.0f, 14.0f, 50, 110, 15, 45);
  const std::vector<std::uint8_t> left = SynthesizeView(s.Picture(), 0.0);
  const std::vector<std::uint8_t> right = SynthesizeView(s.Picture(), 1.0);
  // Inside the square's place in each view no pixel of the plane shows.
  for (int y = 15; y < 45; ++y) {
    for (int x = 50 + 7; x < 110 + 7; ++x) {
      EXPECT_GE(left[static_cast<std::size_t>(y * 160 + x) * 3], 156) << x << "," << y;
    }
    for (int x = 50 - 7; x < 110 - 7; ++x) {
      EXPECT_GE(right[static_cast<std::size_t>(y * 160 + x) * 3], 156) << x << "," << y;
    }
  }
  // Away from the edges the views are apart by the surface's disparity.
  const test::Channel l = test::ChannelOf(left, 160, 60, 0);
  const test::Channel r = test::ChannelOf(right, 160, 60, 0);
  double squares = 0;
  int n = 0;
  for (int y = 5; y < 55; y += 2) {
    for (int x = 25; x < 150; x += 2) {
      const bool inSquare = x >= 57 + 6 && x < 117 - 6 && y >= 21 && y < 39;
      const bool onPlane = (x < 57 - 6 - 12 || x >= 117 + 6) || y < 9 || y >= 51;
      if (!inSquare && !onPlane) continue;
      const double got = test::MatchShift(l, r, x, y, 20);
      if (std::isnan(got)) continue;
      const double want = inSquare ? 14.0 : 2.0;
      squares += (got - want) * (got - want);
      ++n;
    }
  }
  ASSERT_GT(n, 500);
  EXPECT_LT(std::sqrt(squares / n), 0.5);
}

TEST(ViewSynthesis, AHoleShowsTheFartherSide) {
  // A near pixel run moves right in the left view; the gap it leaves on its left is the
  // plane's, not the run's.
  Surface s{12, 1, {}, {}};
  for (int x = 0; x < 12; ++x) {
    const bool nearRun = x >= 4 && x < 8;
    s.rgb.insert(s.rgb.end(), {static_cast<std::uint8_t>(nearRun ? 200 : 10 + x), 0, 0});
    s.disparity.push_back(nearRun ? 4.0f : 0.0f);
  }
  const std::vector<std::uint8_t> left = SynthesizeView(s.Picture(), 0.0);
  // The run lands at 6..9; 4 and 5 are holes filled from the far pixel 3's side.
  EXPECT_EQ(left[3 * 4], 13);
  EXPECT_EQ(left[3 * 5], 13);
  for (int x = 6; x < 10; ++x) EXPECT_EQ(left[3 * static_cast<std::size_t>(x)], 200) << x;
}

TEST(SideBySide, FullAndHalfWidth) {
  const std::vector<std::uint8_t> a{10, 10, 10, 20, 20, 20, 30, 30, 30, 40, 40, 40};
  const std::vector<std::uint8_t> b{1, 1, 1, 3, 3, 3, 5, 5, 5, 7, 7, 7};
  EXPECT_EQ(SideBySide(a, b, 4, 1, false).size(), 24u);
  const std::vector<std::uint8_t> half = SideBySide(a, b, 4, 1, true);
  const std::vector<std::uint8_t> want{15, 15, 15, 35, 35, 35, 2, 2, 2, 6, 6, 6};
  EXPECT_EQ(half, want);
}

}  // namespace
}  // namespace veldan
