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

// The pairs across the seam hold when, in rows with the far plane on both sides of
// it, the seam shows the far plane too: not when a pattern that does not repeat
// across the seam gives it a nearer match; rows with anything else beside the seam
// say nothing.
TEST(PairsAcrossSeam, HoldWhereTheFarPlaneRunsOnAcrossTheSeam) {
  constexpr int kFar = 100;
  struct Case {
    const char* name;
    float beside;    // the separation either side of the seam
    int besideRows;  // in as many rows from the top; 80 in the others
    float at;        // and about it, within half the far plane
    int nearRows;    // rows nearer about the seam
    bool hold;
  };
  const Case cases[] = {
      {"the far plane across", kFar, kHeight, kFar - 1, 0, true},
      {"nearer at the seam in every row", kFar, kHeight, 80, kHeight, false},
      {"nearer at the seam in a few rows", kFar, kHeight, kFar, 5, true},
      {"nothing far beside the seam", 80, kHeight, 70, kHeight, true},
      {"far beside the seam in too few rows to tell", kFar, 1, 80, kHeight, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> sep(static_cast<std::size_t>(kWidth * kHeight), 80);
    std::fill(sep.begin(), sep.begin() + c.besideRows * kWidth, c.beside);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = kWidth / 2 - kFar / 2; x < kWidth / 2 + kFar / 2; ++x) {
        sep[static_cast<std::size_t>(y * kWidth + x)] = y < c.nearRows ? 80 : c.at;
      }
    }
    const std::vector<bool> trusted(sep.size(), true);
    EXPECT_EQ(PairsAcrossSeamHold(kWidth, kHeight, sep, trusted, kFar), c.hold);
  }
}

}  // namespace
}  // namespace veldan::test
