#pragma once
// Small models written in every format the renderer reads, from one list of corners
// and faces: a sphere, a cube.
#include <array>
#include <string>
#include <vector>

namespace veldan::test {

struct TestMesh {
  std::vector<std::array<double, 3>> vertices;
  std::vector<std::vector<int>> faces;  // corner numbers from 0, counter-clockwise outside
};

// A sphere of `slices` around and `stacks` from pole to pole, radius 1 about 0.
TestMesh UvSphere(int slices, int stacks);
// The cube from -1 to 1, each side a four-cornered face.
TestMesh Cube();

// The same model as each format writes it. Faces of more than three corners are cut
// into fans for STL; OBJ keeps them and names every other face's corners by
// negative numbers; PLY carries extra properties (normals, colours) the reader must
// read past.
std::string BinaryStl(const TestMesh& mesh, const std::string& header = "solid binary but not");
std::string AsciiStl(const TestMesh& mesh);
std::string Obj(const TestMesh& mesh);
enum class PlyKind { kAscii, kLittle, kBig };
std::string Ply(const TestMesh& mesh, PlyKind kind);

}  // namespace veldan::test
