// The median network against a sort: sets of every size the smoothings use and the
// edges of the range, random, with ties, in order, reversed and with infinities, many
// sets at once (not a multiple of a vector's lanes).
#include "render/median_network.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace veldan::test {
namespace {

TEST(MedianNetwork, LeavesTheMiddleOfTheSortedSet) {
  constexpr int kSets = 37;
  constexpr int kStride = 40;
  constexpr float kInf = std::numeric_limits<float>::infinity();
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
         return k % 3 == 0   ? kInf
                : k % 3 == 1 ? -kInf
                             : std::uniform_real_distribution<float>(0, 1)(rng);
       }},
  };
  for (const int n : {1, 2, 3, 4, 5, 13, 25, 31, 33, 64}) {
    const MedianNetwork network(n);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.label + ", " + std::to_string(n) + " values");
      std::vector<float> values(static_cast<std::size_t>(n * kStride), -1);
      std::vector<std::vector<float>> sets(kSets);
      for (int set = 0; set < kSets; ++set) {
        for (int k = 0; k < n; ++k) {
          const float v = c.value(set, k);
          sets[static_cast<std::size_t>(set)].push_back(v);
          values[static_cast<std::size_t>(k * kStride + set)] = v;
        }
      }
      network.Apply(values.data(), kStride, kSets);
      const int row = network.MedianRow();
      for (int set = 0; set < kSets; ++set) {
        auto sorted = sets[static_cast<std::size_t>(set)];
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(values[static_cast<std::size_t>(row * kStride + set)],
                  sorted[static_cast<std::size_t>(n / 2)])
            << "set " << set;
      }
      // Past the sets given nothing is touched.
      EXPECT_EQ(values[static_cast<std::size_t>(row * kStride + kSets)], -1);
    }
  }
  // Fewer comparisons than a whole sort of 25 (Batcher's 32 have 191).
  EXPECT_LT(MedianNetwork(25).Comparisons(), 120);
}

}  // namespace
}  // namespace veldan::test
