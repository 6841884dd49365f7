// Narrow runs of a separation between two flat surfaces' beside a step (echoes of the
// pattern kept where no link reaches), or nearer than both beside a step down from the
// left, lose their trust; slopes, wide surfaces and strokes on one surface keep it.
#include "render/echo_runs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veldan::test {
namespace {

constexpr int kWidth = 200;
constexpr int kHalfWindow = 3;

struct Piece {
  int width;
  float from;  // separation at its first pixel
  float step;  // per pixel
};

std::vector<float> RowOf(const std::vector<Piece>& pieces) {
  std::vector<float> row;
  for (const Piece& p : pieces) {
    for (int i = 0; i < p.width; ++i) row.push_back(p.from + p.step * static_cast<float>(i));
  }
  row.resize(kWidth, row.back());
  return row;
}

TEST(EchoRuns, ANarrowRunBetweenTwoFlatSurfacesLosesItsTrust) {
  struct Case {
    std::string name;
    std::vector<Piece> row;
    int first, last;  // the pixels that lose their trust
  };
  const std::vector<Case> cases = {
      {"an echo between near and far", {{80, 73, 0}, {15, 76, 0}, {105, 100, 0}}, 80, 95},
      {"and between far and near", {{80, 100, 0}, {15, 96, 0}, {105, 73, 0}}, 80, 95},
      {"a surface as wide as the band and more", {{60, 73, 0}, {40, 76, 0}, {100, 100, 0}}, 0, 0},
      {"a step of a run beside its side's level",
       {{80, 73, 0}, {15, 74.5f, 0}, {105, 100, 0}},
       0,
       0},
      {"a slope between two surfaces", {{80, 73, 0}, {27, 73, 1}, {93, 100, 0}}, 0, 0},
      {"a run beside a narrow surface", {{10, 73, 0}, {15, 76, 0}, {175, 100, 0}}, 0, 0},
      {"a nearer echo beside a step from near to far",
       {{80, 73, 0}, {15, 66, 0}, {105, 100, 0}},
       80,
       95},
      {"but not beside a step from far to near", {{80, 100, 0}, {15, 66, 0}, {105, 73, 0}}, 0, 0},
      {"a near stroke on one surface", {{80, 100, 0}, {5, 80, 0}, {115, 100, 0}}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<float> sep = RowOf(c.row);
    std::vector<bool> trusted(sep.size(), true);
    UntrustEchoRuns(kWidth, 1, kHalfWindow, sep, trusted);
    for (int x = 0; x < kWidth; ++x) {
      EXPECT_EQ(trusted[static_cast<std::size_t>(x)], x < c.first || x >= c.last) << "x = " << x;
    }
  }
}

}  // namespace
}  // namespace veldan::test
