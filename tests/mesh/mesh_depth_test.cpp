// The z-buffer's depth maps: a sphere from every format is one map, the analytic
// sphere's within a depth level; a turned cube shows its ridge; perspective makes the
// near larger than the far; oversampling softens the outline only.
#include "core/mesh/mesh_depth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "image/byte_source.h"
#include "image/mesh_readers.h"
#include "support/test_meshes.h"

namespace veldan {
namespace {

using test::PlyKind;

enum class MeshFormat { kStl, kObj, kPly };

Mesh Read(const std::string& bytes, MeshFormat format) {
  std::unique_ptr<ByteSource> source =
      MemorySource({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  return format == MeshFormat::kStl   ? ReadStl(*source)
         : format == MeshFormat::kObj ? ReadObj(*source)
                                      : ReadPly(*source);
}

MeshView View(int width, int height, double rx = 0, double ry = 0, double rz = 0) {
  MeshView view;
  view.width = width;
  view.height = height;
  view.rotate[0] = rx;
  view.rotate[1] = ry;
  view.rotate[2] = rz;
  return view;
}

int At(const std::vector<std::uint8_t>& map, int width, int x, int y) {
  return map[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
             static_cast<std::size_t>(x)];
}

TEST(MeshDepth, SphereInEveryFormatIsTheAnalyticSphere) {
  const test::TestMesh sphere = test::UvSphere(128, 64);
  const MeshView view = View(200, 200);
  const std::vector<std::uint8_t> map =
      MeshDepth(Read(test::BinaryStl(sphere), MeshFormat::kStl), view);
  const struct {
    const char* name;
    MeshFormat format;
    std::string bytes;
  } others[] = {{"ASCII STL", MeshFormat::kStl, test::AsciiStl(sphere)},
                {"OBJ", MeshFormat::kObj, test::Obj(sphere)},
                {"ASCII PLY", MeshFormat::kPly, test::Ply(sphere, PlyKind::kAscii)},
                {"little-endian PLY", MeshFormat::kPly, test::Ply(sphere, PlyKind::kLittle)},
                {"big-endian PLY", MeshFormat::kPly, test::Ply(sphere, PlyKind::kBig)}};
  for (const auto& o : others) {
    EXPECT_TRUE(MeshDepth(Read(o.bytes, o.format), view) == map) << o.name;
  }
  // Fitted in 90 % of the map: radius 90 about the centre. Against the analytic
  // height, after the best line through them (the map's own scale and offset).
  constexpr double kRadius = 90;
  double sx = 0, sy = 0, sxx = 0, sxy = 0, n = 0;
  std::vector<std::pair<double, double>> pairs;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 200; ++x) {
      const double dx = x + 0.5 - 100, dy = y + 0.5 - 100;
      const double r = std::sqrt(dx * dx + dy * dy) / kRadius;
      if (r > 1.01) {
        EXPECT_EQ(At(map, 200, x, y), 0) << x << "," << y;
      }
      if (r > 0.95) continue;
      const double height = std::sqrt(1 - r * r);
      const double got = At(map, 200, x, y);
      pairs.emplace_back(height, got);
      sx += height, sy += got, sxx += height * height, sxy += height * got, ++n;
    }
  }
  const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
  const double offset = (sy - slope * sx) / n;
  EXPECT_NEAR(slope, 127, 2);  // the depth range, 1..255, is the sphere's diameter
  double squares = 0;
  for (const auto& [h, got] : pairs)
    squares += (got - slope * h - offset) * (got - slope * h - offset);
  EXPECT_LE(std::sqrt(squares / n), 1.0);
  EXPECT_EQ(At(map, 200, 100, 100), 255);
}

// The columns a row's model covers and its depths along them.
std::vector<int> Row(const std::vector<std::uint8_t>& map, int width, int y) {
  return std::vector<int>(map.begin() + y * width, map.begin() + (y + 1) * width);
}

TEST(MeshDepth, CubeTurnedByFortyFiveDegreesShowsARidge) {
  const Mesh cube = Read(test::Obj(test::Cube()), MeshFormat::kObj);
  const std::vector<std::uint8_t> map = MeshDepth(cube, View(201, 101, 0, 45, 0));
  // Two unit-wide faces seen edge-on at 45 degrees: 2 sqrt(2) wide and 2 high, the
  // height fitted into 90 % of the 101 rows.
  const double half = 0.9 * 101 / 2 * std::sqrt(2.0);
  for (int y : {20, 50, 80}) {
    const std::vector<int> row = Row(map, 201, y);
    EXPECT_EQ(row[static_cast<std::size_t>(100 - half - 2)], 0);
    EXPECT_GT(row[static_cast<std::size_t>(100 - half + 2)], 0);
    EXPECT_EQ(row[100], 255);
    for (int x = static_cast<int>(101 - half); x < static_cast<int>(100 + half); ++x) {
      // Two planes: the depth falls by the same step every column on each side, from
      // the ridge (the nearest) to the outline's corners, halfway to the hidden back.
      const double plane = 1 + 254 * (1 - 0.5 * std::abs(x + 0.5 - 100.5) / half);
      EXPECT_NEAR(row[static_cast<std::size_t>(x)], plane, 1.5) << "row " << y << " column " << x;
    }
  }
}

// Rows covered in column x.
int Covered(const std::vector<std::uint8_t>& map, int width, int height, int x) {
  int rows = 0;
  for (int y = 0; y < height; ++y) rows += At(map, width, x, y) > 0;
  return rows;
}

TEST(MeshDepth, PerspectiveMakesTheNearerFaceLarger) {
  const Mesh cube = Read(test::Obj(test::Cube()), MeshFormat::kObj);
  MeshView view = View(200, 200, 0, 45, 0);
  const std::vector<std::uint8_t> flat = MeshDepth(cube, view);
  view.perspective = true;
  view.fov = 60;
  const std::vector<std::uint8_t> deep = MeshDepth(cube, view);
  // The ridge is the cube's nearest edge, the outline's sides its farthest.
  const auto sides = [](const std::vector<std::uint8_t>& map) {
    int left = 0;
    while (Covered(map, 200, 200, left) == 0) ++left;
    int right = 199;
    while (Covered(map, 200, 200, right) == 0) --right;
    return std::pair{Covered(map, 200, 200, left + 2), Covered(map, 200, 200, right - 2)};
  };
  const auto [flatLeft, flatRight] = sides(flat);
  EXPECT_NEAR(Covered(flat, 200, 200, 100), flatLeft, 2);
  const auto [deepLeft, deepRight] = sides(deep);
  EXPECT_GT(Covered(deep, 200, 200, 100), deepLeft * 1.2);
  EXPECT_GT(Covered(deep, 200, 200, 100), deepRight * 1.2);
  EXPECT_NEAR(deepLeft, deepRight, 2);
  // Seen from in front, the face towards the camera fills the outline (the others
  // are behind it), and it is the nearest.
  view.rotate[1] = 0;
  const std::vector<std::uint8_t> front = MeshDepth(cube, view);
  EXPECT_EQ(At(front, 200, 100, 100), 255);
  EXPECT_EQ(At(front, 200, 30, 100), 255);
}

TEST(MeshDepth, OversamplingSoftensTheOutlineOnly) {
  const Mesh sphere = Read(test::BinaryStl(test::UvSphere(64, 32)), MeshFormat::kStl);
  // A radius of 56.25 about 62.5: the outline crosses pixels, not their edges.
  MeshView view = View(125, 125);
  const std::vector<std::uint8_t> sharp = MeshDepth(sphere, view);
  view.oversample = 4;
  const std::vector<std::uint8_t> soft = MeshDepth(sphere, view);
  int blended = 0;
  for (int x = 0; x < 62; ++x) {
    const int s = At(soft, 125, x, 62);
    const int h = At(sharp, 125, x, 62);
    if (x > 10) {
      EXPECT_NEAR(s, h, 3) << x;  // inside, the same surface
    }
    // At the edge, part background: less than the surface there.
    blended += s > 0 && (h == 0 || s < h - 10);
  }
  EXPECT_GE(blended, 1);
}

TEST(MeshDepth, BoundingSphereFitIsTheSameAtEveryTurn) {
  const Mesh cube = Read(test::BinaryStl(test::Cube()), MeshFormat::kStl);
  MeshView view = View(160, 160);
  view.fitSphere = true;
  int widest = 0;
  for (double turn : {0.0, 30.0, 45.0, 90.0}) {
    view.rotate[1] = turn;
    const std::vector<std::uint8_t> map = MeshDepth(cube, view);
    int covered = 0;
    for (int x = 0; x < 160; ++x) covered += At(map, 160, x, 80) > 0;
    // The cube's half-diagonal is the sphere's radius: its face is 2/sqrt(3) of it.
    const double face = 144 / std::sqrt(3.0);
    EXPECT_GE(covered, face - 2) << turn;
    widest = std::max(widest, covered);
    if (turn == 0.0) {
      EXPECT_NEAR(covered, face, 2);
    }
  }
  EXPECT_NEAR(widest, 144 / std::sqrt(3.0) * std::sqrt(2.0), 3);
}

}  // namespace
}  // namespace veldan
