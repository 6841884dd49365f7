// The median network against a sort: sets of 25 with ties, in order, reversed and
// with infinities, many sets at once (not a multiple of a vector's lanes).
#include "render/median_of_25.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace veldan::test {
namespace {

// Each case is laid out twice: sets keeps one array per set for std::sort, while values puts the
// k-th value of set s at k * kStride + s, so a set runs down a column.
TEST(MedianOf25, IsTheThirteenthOfTheSortedSet) {
  constexpr int kSets = 37;
  // Wider than kSets, so columns 37 to 39 of each row keep the -1 fill and show a write that runs
  // too far.
  constexpr int kStride = 40;
  constexpr float kInf = std::numeric_limits<float>::infinity();
  // The cases share this generator by reference, so adding or moving a random case changes the
  // numbers drawn by those after it.
  std::mt19937 rng(7);
  struct Case {
    std::string label;
    std::function<float(int set, int k)> value;
  };
  const std::vector<Case> cases = {
      {"random", [&](int, int) { return std::uniform_real_distribution<float>(-50, 50)(rng); }},
      {"three values, many ties",
       [&](int, int) { return static_cast<float>(std::uniform_int_distribution<int>(0, 2)(rng)); }},
      {"ascending", [](int set, int k) { return static_cast<float>(set + k); }},
      {"descending", [](int set, int k) { return static_cast<float>(set - k); }},
      {"all alike", [](int set, int) { return static_cast<float>(set); }},
      {"infinities among them",
       [&](int, int k) {
         // Of 25 values, 9 are +inf, 8 are -inf and 8 are finite; sorted, the finite ones take
         // places 8 to 15, so the median is finite.
         return k % 3 == 0   ? kInf
                : k % 3 == 1 ? -kInf
                             : std::uniform_real_distribution<float>(0, 1)(rng);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<float> values(25 * kStride, -1);
    std::vector<std::array<float, 25>> sets(kSets);
    for (int set = 0; set < kSets; ++set) {
      for (int k = 0; k < 25; ++k) {
        // Drawn once and stored in both layouts, as a second call would give another random
        // number.
        const float v = c.value(set, k);
        sets[static_cast<std::size_t>(set)][static_cast<std::size_t>(k)] = v;
        values[static_cast<std::size_t>(k * kStride + set)] = v;
      }
    }
    Median25(values.data(), kStride, kSets);
    for (int set = 0; set < kSets; ++set) {
      auto sorted = sets[static_cast<std::size_t>(set)];
      std::sort(sorted.begin(), sorted.end());
      // For the ascending case, set 5 holds 5 to 29, and row 12 must end with 17 in column 5.
      EXPECT_EQ(values[static_cast<std::size_t>(12 * kStride + set)], sorted[12]) << "set " << set;
    }
    // Past the sets given nothing is touched.
    EXPECT_EQ(values[static_cast<std::size_t>(12 * kStride + kSets)], -1);
  }
}

}  // namespace
}  // namespace veldan::test
