// Circles, filled ellipses and pie slices of the graphics device.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

#include "graphics_fixture.h"

namespace veldan::test {
namespace {

class ShapesTest : public GraphicsTest {
 protected:
  // The pixels of colour `color` relative to (cx, cy).
  std::set<std::pair<int, int>> Offsets(int cx, int cy, int color) const {
    std::set<std::pair<int, int>> offsets;
    for (int y = 0; y <= device.GetMaxY(); ++y) {
      for (int x = 0; x <= device.GetMaxX(); ++x) {
        if (device.GetPixel(x, y) == color) offsets.insert({x - cx, y - cy});
      }
    }
    return offsets;
  }
  // True when the set looks the same turned by any quarter turn or mirrored.
  static bool HasEightfoldSymmetry(const std::set<std::pair<int, int>>& s) {
    for (const auto& [dx, dy] : s) {
      const std::pair<int, int> images[] = {{-dx, dy}, {dx, -dy}, {dy, dx}, {-dy, -dx}};
      for (const auto& image : images) {
        if (!s.contains(image)) return false;
      }
    }
    return true;
  }
};

TEST_F(ShapesTest, ThinCircleIsTheMidpointCircle) {
  Screen(9, 9);
  device.SetColor(3);
  device.Circle(4, 4, 3);
  EXPECT_EQ(Whole(), (Art{".........",  //
                          "...333...",  //
                          "..3...3..",  //
                          ".3.....3.",  //
                          ".3.....3.",  //
                          ".3.....3.",  //
                          "..3...3..",  //
                          "...333...",  //
                          "........."}));
}

// The midpoint circle as the textbook writes it, eight points per step.
std::set<std::pair<int, int>> TextbookMidpointCircle(int r) {
  std::set<std::pair<int, int>> points;
  int x = 0;
  int y = r;
  int d = 1 - r;
  while (x <= y) {
    for (const auto& p : {std::pair{x, y}, {y, x}}) {
      points.insert({p.first, p.second});
      points.insert({-p.first, p.second});
      points.insert({p.first, -p.second});
      points.insert({-p.first, -p.second});
    }
    if (d < 0) {
      d += 2 * x + 3;
    } else {
      d += 2 * (x - y) + 5;
      --y;
    }
    ++x;
  }
  return points;
}

TEST_F(ShapesTest, ThinCircleMatchesTheTextbookMidpointCircleForEveryRadius) {
  for (int r = 0; r <= 150; ++r) {
    Screen(305, 305);
    device.SetColor(3);
    device.Circle(152, 152, r);
    ASSERT_EQ(Offsets(152, 152, 3), TextbookMidpointCircle(r)) << "radius " << r;
  }
}

TEST_F(ShapesTest, HugeShapesCrossingTheScreenDrawOnlyItsRows) {
  Screen(40, 30);
  device.SetColor(3);
  // A circle of radius 2^27 whose top passes through row 10, drawn in a moment.
  const int r = 1 << 27;
  device.Circle(20, 10 + r, r);
  for (int x = 0; x < 40; ++x) EXPECT_EQ(device.GetPixel(x, 10), 3) << x;
  EXPECT_EQ(device.GetPixel(20, 9), 0);
  // A line from far left to far right through the middle row.
  device.Line(-2000000000, 20, 2000000000, 20);
  for (int x = 0; x < 40; ++x) EXPECT_EQ(device.GetPixel(x, 20), 3) << x;
  EXPECT_EQ(device.GetPixel(5, 21), 0);
}

TEST_F(ShapesTest, RadiusZeroIsAPointOrAThickDot) {
  Screen(5, 5);
  device.SetColor(3);
  device.Circle(1, 1, 0);
  device.SetLineStyle(0, 0, 3);
  device.Circle(3, 3, 0);
  device.Circle(0, 4, -2);          // a negative radius draws nothing
  EXPECT_EQ(Whole(), (Art{".....",  //
                          ".3...",  //
                          "..333",  //
                          "..333",  //
                          "..333"}));
}

TEST_F(ShapesTest, ThickCircleIsARingThreeWideSymmetricAboutTheThinOne) {
  for (int r : {2, 5, 12, 31}) {
    Screen(80, 80);
    device.SetColor(3);
    device.Circle(40, 40, r);
    const auto thin = Offsets(40, 40, 3);
    device.ClearDevice();
    device.SetLineStyle(0, 0, 3);
    device.Circle(40, 40, r);
    const auto thick = Offsets(40, 40, 3);

    EXPECT_TRUE(HasEightfoldSymmetry(thick)) << "radius " << r;
    for (const auto& p : thin) EXPECT_TRUE(thick.contains(p)) << "radius " << r;
    // Three pixels across on each axis, r-1..r+1.
    for (int d = 0; d <= r + 3; ++d) {
      const bool ring = d >= r - 1 && d <= r + 1;
      EXPECT_EQ(thick.contains({d, 0}), ring) << "radius " << r << " at " << d;
      EXPECT_EQ(thick.contains({0, -d}), ring) << "radius " << r << " at " << d;
    }
    // No holes: every pixel within one of the ideal circle belongs to the ring,
    // and nothing lies beyond one and a half.
    for (int dy = -r - 3; dy <= r + 3; ++dy) {
      for (int dx = -r - 3; dx <= r + 3; ++dx) {
        const double distance = std::hypot(dx, dy);
        if (std::abs(distance - r) <= 1.0) {
          EXPECT_TRUE(thick.contains({dx, dy})) << r << ": " << dx << "," << dy;
        }
        if (std::abs(distance - r) >= 1.5) {
          EXPECT_FALSE(thick.contains({dx, dy})) << r << ": " << dx << "," << dy;
        }
      }
    }
  }
}

TEST_F(ShapesTest, CirclePartlyOffTheScreenKeepsItsVisiblePixels) {
  for (int thickness : {1, 3}) {
    // The same circle whole on a large screen and cut by every edge of a small one.
    Screen(60, 60);
    device.SetLineStyle(0, 0, thickness);
    device.SetColor(3);
    device.Circle(30, 30, 9);
    const Art whole = Picture(22, 22, 37, 37);
    Screen(16, 16);
    device.Circle(8, 8, 9);
    EXPECT_EQ(Whole(), whole) << "thickness " << thickness;
  }
}

TEST_F(ShapesTest, FilledEllipseIsFilledAndOutlined) {
  Screen(11, 7);
  device.SetColor(3);
  device.SetFillStyle(1, 2);
  device.FillEllipse(5, 3, 4, 2);
  EXPECT_EQ(Whole(), (Art{"...........",  //
                          "...33333...",  //
                          ".332222233.",  //
                          ".322222223.",  //
                          ".332222233.",  //
                          "...33333...",  //
                          "..........."}));
}

TEST_F(ShapesTest, ThickEllipseOutlineStraddlesTheThinOne) {
  Screen(31, 31);
  device.SetColor(3);
  device.SetFillStyle(1, 2);
  device.SetLineStyle(0, 0, 3);
  device.FillEllipse(15, 15, 10, 6);
  // Along the axes: the fill, then r-1, r, r+1 in the outline colour, then nothing.
  const Art row = Picture(15, 15, 27, 15);
  EXPECT_EQ(row, (Art{"222222222333."}));
  const Art column = Picture(15, 7, 15, 15);
  EXPECT_EQ(column, (Art{".", "3", "3", "3", "2", "2", "2", "2", "2"}));
  // Mirror images left-right and up-down.
  const auto colour2 = Offsets(15, 15, 2);
  const auto colour3 = Offsets(15, 15, 3);
  for (const auto& s : {colour2, colour3}) {
    for (const auto& [dx, dy] : s) {
      EXPECT_TRUE(s.contains({-dx, dy}) && s.contains({dx, -dy})) << dx << "," << dy;
    }
  }
}

TEST_F(ShapesTest, DiscOfRadiusZeroAndOutlineAndFillAlike) {
  Screen(9, 5);
  device.SetColor(3);
  device.SetFillStyle(1, 3);
  device.FillEllipse(1, 1, 0, 0);
  device.SetLineStyle(0, 0, 3);
  device.FillEllipse(6, 2, 1, 1);       // a column's disc: one value inside and out
  EXPECT_EQ(Whole(), (Art{".....333.",  //
                          ".3..33333",  //
                          "....33333",  //
                          "....33333",  //
                          ".....333."}));
}

TEST_F(ShapesTest, PieFromEightyToHundredDegreesPointsUpward) {
  Screen(41, 41);
  device.SetColor(3);
  device.SetFillStyle(1, 2);
  device.PieSlice(20, 30, 80, 100, 20);
  const auto filled = Offsets(20, 30, 2);
  const auto outline = Offsets(20, 30, 3);
  EXPECT_TRUE(outline.contains({0, 0}));    // the tip at the centre
  EXPECT_TRUE(outline.contains({0, -20}));  // the arc straight above
  EXPECT_TRUE(filled.contains({0, -10}));   // inside the wedge
  for (const auto& s : {filled, outline}) {
    for (const auto& [dx, dy] : s) {
      EXPECT_LE(dy, 0) << "below the centre at " << dx << "," << dy;
      EXPECT_TRUE(s.contains({-dx, dy})) << "not mirrored at " << dx << "," << dy;
      // Within 10 degrees of the vertical (plus a pixel for the outline).
      EXPECT_LE(std::abs(dx), std::ceil(-dy * std::tan(10 * M_PI / 180)) + 1) << dx << "," << dy;
    }
  }
  EXPECT_FALSE(outline.contains({0, -21}));
  EXPECT_FALSE(filled.contains({6, -10}));  // outside the wedge, 31 degrees off
}

TEST_F(ShapesTest, PieSectorsCoverTheirQuarters) {
  struct Case {
    int start, end;
    int quadrantX, quadrantY;  // signs of a point that must be filled
  };
  const Case cases[] = {{0, 90, 1, -1}, {90, 180, -1, -1}, {180, 270, -1, 1}, {270, 360, 1, 1}};
  for (const Case& c : cases) {
    Screen(21, 21);
    device.SetColor(3);
    device.SetFillStyle(1, 2);
    device.PieSlice(10, 10, c.start, c.end, 8);
    const auto filled = Offsets(10, 10, 2);
    EXPECT_TRUE(filled.contains({4 * c.quadrantX, 4 * c.quadrantY})) << c.start;
    for (const auto& [dx, dy] : filled) {
      EXPECT_TRUE(dx * c.quadrantX >= 0 && dy * c.quadrantY >= 0)
          << c.start << ".." << c.end << " at " << dx << "," << dy;
    }
    // The arc ends at the two axes, and the radii run along them.
    const auto outline = Offsets(10, 10, 3);
    EXPECT_TRUE(outline.contains({8 * c.quadrantX, 0})) << c.start;
    EXPECT_TRUE(outline.contains({0, 8 * c.quadrantY})) << c.start;
    EXPECT_TRUE(outline.contains({4 * c.quadrantX, 0})) << c.start;
  }
}

TEST_F(ShapesTest, FullTurnPieIsAFilledDiscAndReversedAnglesWrap) {
  Screen(21, 21);
  device.SetColor(3);
  device.SetFillStyle(1, 2);
  device.PieSlice(10, 10, 0, 360, 6);
  for (const auto& p : {std::pair{-4, 0}, {0, 4}, {3, 3}, {-3, -3}}) {
    EXPECT_EQ(device.GetPixel(10 + p.first, 10 + p.second), 2) << p.first << "," << p.second;
  }
  Screen(21, 21);
  device.PieSlice(10, 10, 350, 10, 8);  // through 3 o'clock
  EXPECT_EQ(device.GetPixel(15, 10), 2);
  EXPECT_EQ(device.GetPixel(5, 10), 0);
  EXPECT_EQ(device.GetPixel(10, 15), 0);
  EXPECT_EQ(device.GetPixel(10, 5), 0);
}

TEST_F(ShapesTest, ShapesCutByTheScreenDoNotReachBeyondIt) {
  Screen(10, 10);
  device.SetColor(3);
  device.SetFillStyle(1, 2);
  device.SetLineStyle(0, 0, 3);
  // Far off and huge: nothing may wrap round into other rows.
  device.FillEllipse(-5, 5, 8, 100000);
  device.PieSlice(12, 5, 90, 270, 5);
  device.Circle(5, -2000000000, 2000000000);
  device.Circle(2147483647, 5, 2147483647);
  EXPECT_EQ(device.GetPixel(0, 5), 2);  // inside the ellipse
  EXPECT_EQ(device.GetPixel(9, 5), 2);  // inside the pie
  for (int y = 0; y < 10; ++y) EXPECT_EQ(device.GetPixel(5, y), 0) << y;
}

}  // namespace
}  // namespace veldan::test
