/*
 * Builds small closed meshes, a sphere and a cube, and writes a mesh out as the text of an STL,
 * OBJ or PLY file. A mesh is a list of vertices and a list of faces holding 0-based vertex
 * numbers. The STL writers first cut faces into triangles, while OBJ and PLY keep them whole.
 * Coordinates are narrowed to float in each format, so one mesh gives the same values whichever is
 * written.
 */
#include "support/test_meshes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <sstream>

namespace veldan::test {
namespace {

// Each face becomes triangles around its first corner, keeping its winding: {4, 5, 7, 6} gives {4,
// 5, 7} and {4, 7, 6}. This suits convex faces; one of fewer than three corners gives none.
std::vector<std::array<int, 3>> Fans(const TestMesh& mesh) {
  std::vector<std::array<int, 3>> triangles;
  for (const auto& f : mesh.faces) {
    for (std::size_t i = 2; i < f.size(); ++i) triangles.push_back({f[0], f[i - 1], f[i]});
  }
  return triangles;
}

// The type of `value` sets how many bytes are written, hence the casts at the calls. Reversing for
// `big` takes the host to be little-endian.
template <typename T>
void Put(std::string& out, T value, bool big) {
  char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  if (big) std::reverse(bytes, bytes + sizeof(T));
  out.append(bytes, sizeof(T));
}

}  // namespace

// Vertices run from the top pole through stacks - 1 rings to the bottom pole, so stacks must be at
// least 2. Faces wind counter-clockwise seen from outside.
TestMesh UvSphere(int slices, int stacks) {
  TestMesh m;
  const double pi = std::numbers::pi;
  m.vertices.push_back({0, 1, 0});
  for (int j = 1; j < stacks; ++j) {
    const double polar = pi * j / stacks;
    for (int i = 0; i < slices; ++i) {
      const double around = 2 * pi * i / slices;
      m.vertices.push_back({std::sin(polar) * std::cos(around), std::cos(polar),
                            std::sin(polar) * std::sin(around)});
    }
  }
  m.vertices.push_back({0, -1, 0});
  const int bottom = static_cast<int>(m.vertices.size()) - 1;
  // The remainder closes a ring: with 8 slices, at(2, 8) is vertex 9, the same as at(2, 0).
  const auto at = [&](int j, int i) { return 1 + (j - 1) * slices + (i % slices); };
  for (int i = 0; i < slices; ++i) m.faces.push_back({0, at(1, i + 1), at(1, i)});
  for (int j = 1; j + 1 < stacks; ++j) {
    for (int i = 0; i < slices; ++i) {
      m.faces.push_back({at(j, i), at(j, i + 1), at(j + 1, i + 1), at(j + 1, i)});
    }
  }
  for (int i = 0; i < slices; ++i)
    m.faces.push_back({bottom, at(stacks - 1, i), at(stacks - 1, i + 1)});
  return m;
}

// Bits 0, 1 and 2 of a vertex number choose the sign of x, y and z, so vertex 5 is (1, -1, 1). The
// faces wind outward, as on the sphere.
TestMesh Cube() {
  TestMesh m;
  for (int i = 0; i < 8; ++i) {
    m.vertices.push_back({i & 1 ? 1.0 : -1.0, i & 2 ? 1.0 : -1.0, i & 4 ? 1.0 : -1.0});
  }
  m.faces = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  return m;
}

// The header is cut or blank-filled to 80 bytes, then come a 4-byte count and 50 bytes a triangle:
// 684 bytes for the cube.
std::string BinaryStl(const TestMesh& mesh, const std::string& header) {
  std::string out = header.substr(0, 80);
  out.resize(80, ' ');
  const auto triangles = Fans(mesh);
  Put(out, static_cast<std::uint32_t>(triangles.size()), false);
  for (const auto& t : triangles) {
    for (int k = 0; k < 3; ++k) Put(out, 0.0f, false);  // the normal, unused
    for (int c : t) {
      for (double v : mesh.vertices[static_cast<std::size_t>(c)]) {
        Put(out, static_cast<float>(v), false);
      }
    }
    Put(out, std::uint16_t{0}, false);
  }
  return out;
}

std::string AsciiStl(const TestMesh& mesh) {
  std::ostringstream out;
  // Nine significant digits bring a float back exactly when read.
  out.precision(9);
  out << "solid test\n";
  for (const auto& t : Fans(mesh)) {
    out << "  facet normal 0 0 0\n    outer loop\n";
    for (int c : t) {
      const auto& v = mesh.vertices[static_cast<std::size_t>(c)];
      out << "      vertex " << static_cast<float>(v[0]) << " " << static_cast<float>(v[1]) << " "
          << static_cast<float>(v[2]) << "\n";
    }
    out << "    endloop\n  endfacet\n";
  }
  out << "endsolid test\n";
  return out.str();
}

std::string Obj(const TestMesh& mesh) {
  std::ostringstream out;
  out.precision(9);
  out << "# a test model\nmtllib none.mtl\no model\n";
  const auto count = static_cast<int>(mesh.vertices.size());
  for (const auto& v : mesh.vertices) {
    out << "v " << static_cast<float>(v[0]) << " " << static_cast<float>(v[1]) << " "
        << static_cast<float>(v[2]) << "\n";
  }
  out << "vn 0 0 1\nvt 0 0\ns off\n";
  for (std::size_t f = 0; f < mesh.faces.size(); ++f) {
    out << "f";
    for (int c : mesh.faces[f]) {
      // Even faces use 1-based numbers with texture and normal, odd ones count back from the last
      // vertex: of 8 vertices, corner 7 is -1 and corner 0 is -8. That holds because every vertex
      // is written before the first face.
      if (f % 2 == 0)
        out << " " << c + 1 << "/1/1";
      else
        out << " " << c - count;
    }
    out << "\n";
  }
  return out.str();
}

// The extra properties and the camera element make a reader step over data it does not need. Both
// bodies must follow the header's order and types.
std::string Ply(const TestMesh& mesh, PlyKind kind) {
  std::ostringstream head;
  head << "ply\nformat "
       << (kind == PlyKind::kAscii    ? "ascii"
           : kind == PlyKind::kLittle ? "binary_little_endian"
                                      : "binary_big_endian")
       << " 1.0\ncomment made by the tests\nelement vertex " << mesh.vertices.size()
       << "\nproperty float x\nproperty float y\nproperty float z\nproperty float nx\n"
          "property uchar red\nelement face "
       << mesh.faces.size()
       << "\nproperty list uchar int vertex_indices\nproperty uchar flags\n"
          "element camera 1\nproperty double zoom\nend_header\n";
  std::string out = head.str();
  const bool big = kind == PlyKind::kBig;
  if (kind == PlyKind::kAscii) {
    std::ostringstream body;
    body.precision(9);
    for (const auto& v : mesh.vertices) {
      body << static_cast<float>(v[0]) << " " << static_cast<float>(v[1]) << " "
           << static_cast<float>(v[2]) << " 0.5 200\n";
    }
    for (const auto& f : mesh.faces) {
      body << f.size();
      for (int c : f) body << " " << c;
      body << " 7\n";
    }
    body << "1.5\n";
    return out + body.str();
  }
  for (const auto& v : mesh.vertices) {
    for (double c : v) Put(out, static_cast<float>(c), big);
    Put(out, 0.5f, big);
    Put(out, std::uint8_t{200}, big);
  }
  for (const auto& f : mesh.faces) {
    // The count is one byte, so a face can have at most 255 corners.
    Put(out, static_cast<std::uint8_t>(f.size()), big);
    for (int c : f) Put(out, static_cast<std::int32_t>(c), big);
    Put(out, std::uint8_t{7}, big);
  }
  // A double literal, giving the 8 bytes declared for zoom.
  Put(out, 1.5, big);
  return out;
}

}  // namespace veldan::test
