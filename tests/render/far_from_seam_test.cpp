// The far plane from the seam of a reveal with links from the centre: the halves'
// separations, moved apart by half of (far - s), must run on straight across it.
#include "render/far_from_seam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace veldan::test {
namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 40;
constexpr int kGap = 17;

enum class Surface { kRamp, kRampWholePixels, kFlat, kNoise, kStepAtSeam };

// The separations at the pairs' centres that a surface of separation
// 184 + slope (p - seam) at its depth's own positions p gives with far plane 200.
std::vector<float> Separations(Surface surface) {
  constexpr double kFar = 200;
  const double slope = surface == Surface::kFlat || surface == Surface::kStepAtSeam ? 0 : -0.064;
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> noise(-3, 3);
  std::vector<float> sep;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const bool right = x >= kWidth / 2;
      const double c = x - kWidth / 2;
      // x = p -+ (far - s) / 2, solved for s on the line.
      double s = right ? (184 + slope * (c + kFar / 2)) / (1 + slope / 2)
                       : (184 + slope * (c - kFar / 2)) / (1 - slope / 2);
      if (surface == Surface::kRampWholePixels) s = std::round(s);
      if (surface == Surface::kNoise) s += noise(rng);
      if (surface == Surface::kStepAtSeam) s = right ? 170 : 180;
      sep.push_back(static_cast<float>(s));
    }
  }
  return sep;
}

TEST(FarFromSeam, ASlopeAcrossTheSeamGivesTheFarPlaneAndAnythingElseTheFallback) {
  struct Case {
    const char* name;
    Surface surface;
    bool found;       // the far plane found, not the fallback
    float tolerance;  // of the far plane found
  };
  const Case cases[] = {
      {"ramp", Surface::kRamp, true, 0.25f},
      {"ramp in whole pixels", Surface::kRampWholePixels, true, 3.0f},
      {"flat", Surface::kFlat, false, 0},
      {"noise", Surface::kNoise, false, 0},
      {"step at the seam", Surface::kStepAtSeam, false, 0},
  };
  constexpr float kFallback = 193;
  const std::vector<bool> trusted(static_cast<std::size_t>(kWidth * kHeight), true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SeamFar got =
        FarFromSeam(kWidth, kHeight, Separations(c.surface), trusted, false, kGap, kFallback);
    if (c.found) {
      EXPECT_NEAR(got.far, 200.0f, c.tolerance);
    } else {
      EXPECT_EQ(got.far, kFallback);
    }
    EXPECT_EQ(std::count(got.rows.begin(), got.rows.end(), true), c.found ? kHeight : 0);
  }
}

TEST(FarFromSeam, NoRowIsUsedWhenTheSeamsSidesAreNotTrusted) {
  const std::vector<bool> trusted(static_cast<std::size_t>(kWidth * kHeight), false);
  const SeamFar got =
      FarFromSeam(kWidth, kHeight, Separations(Surface::kRamp), trusted, false, kGap, 193);
  EXPECT_EQ(got.far, 193.0f);
  EXPECT_EQ(std::count(got.rows.begin(), got.rows.end(), true), 0);
}

}  // namespace
}  // namespace veldan::test
