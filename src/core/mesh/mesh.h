#pragma once
// A triangle mesh as the readers deliver it: corners and the triangles that join
// them. An STL file has no shared corners: its triangles are the corners taken three
// at a time (no index list), which halves what a large file needs in memory.
#include <array>
#include <cstdint>
#include <vector>

namespace veldan {

struct Vec3 {
  float x = 0;
  float y = 0;
  float z = 0;
};

// The most triangles and corners any reader takes: a 20-million-triangle model
// fits in well under a gigabyte.
inline constexpr std::uint64_t kMaxMeshTriangles = 20'000'000;
inline constexpr std::uint64_t kMaxMeshVertices = 3 * kMaxMeshTriangles;

struct Mesh {
  std::vector<Vec3> vertices;
  std::vector<std::array<std::uint32_t, 3>> triangles;  // empty: corners three at a time
  bool soup = false;

  std::size_t TriangleCount() const { return soup ? vertices.size() / 3 : triangles.size(); }
  std::array<Vec3, 3> Triangle(std::size_t t) const {
    if (soup) return {vertices[3 * t], vertices[3 * t + 1], vertices[3 * t + 2]};
    const auto& i = triangles[t];
    return {vertices[i[0]], vertices[i[1]], vertices[i[2]]};
  }
};

// Whether the triangle has no area (two corners equal or all three on one line):
// such triangles are left out.
bool Degenerate(const Vec3& a, const Vec3& b, const Vec3& c);

}  // namespace veldan
