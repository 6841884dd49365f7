// Matches between two whole separations: a V as deep as a clear match's, and trusted
// only on the line between the trusted matches either side of them in their row.
#include "render/between_matches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veldan::test {
namespace {

// A search whose usual cost is 100.
PixelSearch Search(float before, float best, float after, float second = 100) {
  PixelSearch ps;
  ps.before = before;
  ps.best = best;
  ps.after = after;
  ps.second = second;
  ps.separation = 50;
  ps.sum = 100 * 40;
  ps.count = 40;
  return ps;
}

TEST(BetweenMatches, AMatchHalfWayBetweenTwoSeparationsIsClear) {
  struct Case {
    std::string name;
    PixelSearch ps;
    bool clear;
  };
  const std::vector<Case> cases = {
      {"half way: the best and the nearer alike", Search(100, 50, 50), true},
      {"a quarter of the way", Search(100, 30, 75), true},
      {"and the other way", Search(75, 30, 100), true},
      {"a shallow valley", Search(100, 75, 80), false},
      {"a smooth pattern's wide V, the farther well below the usual", Search(70, 30, 50), false},
      {"another valley as deep", Search(100, 50, 50, 55), false},
      {"a side not searched", Search(kNone, 50, 50), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ClearBetween(c.ps), c.clear);
  }
}

TEST(BetweenMatches, OnlyThoseOnTheLineBetweenTrustedOnesAreTrusted) {
  constexpr std::uint8_t kSure = 1;
  constexpr std::uint8_t kBetween = 2;
  constexpr int kWidth = 12;
  struct Case {
    std::string name;
    std::vector<float> sep;
    std::string kind;     // per pixel: 's' trusted, 'b' between, '.' neither
    std::string trusted;  // after: 'x' trusted
  };
  const std::vector<Case> cases = {
      {"a slope",
       {90, 90.5, 91, 91.5, 92, 92.5, 93, 93.5, 94, 94.5, 95, 95.5},
       "sbbsbbsb.bbs",
       "xxxxxxxx.xxx"},
      {"beside a step, between its two sides",
       {80, 80, 80, 86, 92, 95, 98, 100, 100, 100, 100, 100},
       "sssbbbbsssss",
       "xxx....xxxxx"},
      {"at a row's end, no trusted one after",
       {80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 80},
       "ssssssssbbbb",
       "xxxxxxxx...."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> kind;
    for (char k : c.kind) kind.push_back(k == 'b' ? kBetween : k == 's' ? kSure : 0);
    TrustBetweenOnLines(kWidth, 1, 1, c.sep, kSure, kBetween, kind);
    std::string got;
    for (std::uint8_t k : kind) got += k == kSure ? 'x' : '.';
    EXPECT_EQ(got, c.trusted);
  }
}

}  // namespace
}  // namespace veldan::test
