// The model readers: one model in every format gives the same triangles; hostile and
// truncated files end in an ImageError saying what is wrong, never a crash or a hang.
#include "image/mesh_readers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "image/byte_source.h"
#include "image/image_format.h"
#include "image/image_rows.h"
#include "support/test_meshes.h"

namespace veldan {
namespace {

using test::PlyKind;

// Serialises small models to bytes in memory, parses them back through the STL, OBJ and PLY
// readers, and checks the triangles or the error text that comes out. EveryFormat supplies the
// bytes with a format tag, Read turns that tag into a reader call, and ErrorOf wraps Read to turn
// a refusal into a string that can be searched. Hostile input is either typed out by hand or made
// by patching or cutting well-formed bytes. Each test builds its own input, so they share no state
// and can run in any order.
enum class MeshFormat { kStl, kObj, kPly };

// One encoding of a model: the name labels failures, and the format picks the reader, so both STL
// encodings carry the same kStl tag and ReadStl has to tell them apart.
struct Written {
  const char* name;
  MeshFormat format;
  std::string bytes;
};

std::vector<Written> EveryFormat(const test::TestMesh& m) {
  return {{"binary STL", MeshFormat::kStl, test::BinaryStl(m)},
          {"ASCII STL", MeshFormat::kStl, test::AsciiStl(m)},
          {"OBJ", MeshFormat::kObj, test::Obj(m)},
          {"ASCII PLY", MeshFormat::kPly, test::Ply(m, PlyKind::kAscii)},
          {"little-endian PLY", MeshFormat::kPly, test::Ply(m, PlyKind::kLittle)},
          {"big-endian PLY", MeshFormat::kPly, test::Ply(m, PlyKind::kBig)}};
}

// The caller's tag alone picks the reader; nothing here looks at the content. The source is built
// over the bytes of the caller's string, which outlives it, and is gone when the mesh is returned.
Mesh Read(const std::string& bytes, MeshFormat format) {
  std::unique_ptr<ByteSource> source =
      MemorySource({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  return format == MeshFormat::kStl   ? ReadStl(*source)
         : format == MeshFormat::kObj ? ReadObj(*source)
                                      : ReadPly(*source);
}

// Only ImageError is caught, so an exception of another type escapes and fails the test. Input
// that is accepted yields "(no error)", which contains none of the texts the cases look for.
std::string ErrorOf(const std::string& bytes, MeshFormat format) {
  try {
    Read(bytes, format);
  } catch (const ImageError& e) {
    return e.what();
  }
  return "(no error)";
}

// Exact comparison without a tolerance: a text format must come back to the very values the binary
// one holds. A NaN coordinate would never compare equal.
bool Same(const Vec3& a, const Vec3& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

TEST(MeshReaders, EveryFormatGivesTheSameTriangles) {
  const test::TestMesh cube = test::Cube();
  const Mesh reference = Read(test::BinaryStl(cube), MeshFormat::kStl);
  // Stops the test here on a wrong count, since the loop below indexes triangles 0 to 11 of both
  // meshes.
  ASSERT_EQ(reference.TriangleCount(), 12u);
  for (const Written& w : EveryFormat(cube)) {
    const Mesh mesh = Read(w.bytes, w.format);
    ASSERT_EQ(mesh.TriangleCount(), 12u) << w.name;
    for (std::size_t t = 0; t < 12; ++t) {
      const auto a = reference.Triangle(t);
      const auto b = mesh.Triangle(t);
      // Corners are compared position by position, so a reader that reordered triangles or started
      // one at another corner would fail.
      for (int c = 0; c < 3; ++c) EXPECT_TRUE(Same(a[c], b[c])) << w.name << " triangle " << t;
    }
  }
}

TEST(MeshReaders, FormatsAreToldByContentAndName) {
  const auto named = [](const std::string& head, const char* extension) -> std::string {
    const ImageFormat* format =
        ModelFormat({reinterpret_cast<const std::uint8_t*>(head.data()), head.size()}, extension);
    return format == nullptr ? "none" : std::string(format->name);
  };
  // The "ply" line decides whatever the extension, even "bmp", and with either line ending. "solid
  // x" counts only together with "stl": under "png" it is none.
  EXPECT_EQ(named("ply\nformat", ""), "PLY");
  EXPECT_EQ(named("ply\r\nformat", "bmp"), "PLY");
  EXPECT_EQ(named("solid x", "stl"), "STL");
  EXPECT_EQ(named("v 1 2 3", "obj"), "OBJ");
  EXPECT_EQ(named("BM", "bmp"), "none");
  EXPECT_EQ(named("solid x", "png"), "none");
  // A model is no picture: a pattern or depth map opened as one is not taken for it.
  const std::string ply = "ply\nformat ascii 1.0\n";
  EXPECT_EQ(ProbedFormat({reinterpret_cast<const std::uint8_t*>(ply.data()), ply.size()}), nullptr);
}

TEST(MeshReaders, BinaryStlBeginningWithSolidIsToldByItsSize) {
  const test::TestMesh cube = test::Cube();
  // The 80-byte header of a binary STL is free text and may begin like an ASCII file. For 12
  // triangles the size must be 84 + 12 * 50 = 684 bytes, which settles the question.
  const Mesh mesh = Read(test::BinaryStl(cube, "solid cube"), MeshFormat::kStl);
  EXPECT_EQ(mesh.TriangleCount(), 12u);
}

TEST(MeshReaders, DegenerateTrianglesAreLeftOut) {
  // The second face repeats vertex 1; the third joins (0,0,0), (1,0,0) and (2,0,0), which lie on
  // one line. Only the first has an area.
  const std::string obj = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 2 0 0\nf 1 2 3\nf 1 1 2\nf 1 2 4\n";
  EXPECT_EQ(Read(obj, MeshFormat::kObj).TriangleCount(), 1u);
  test::TestMesh line;
  line.vertices = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {0, 1, 0}};
  // The first face runs along the diagonal through three distinct points, so comparing indices
  // would not be enough to drop it; the second is a real triangle.
  line.faces = {{0, 1, 2}, {0, 1, 3}};
  EXPECT_EQ(Read(test::BinaryStl(line), MeshFormat::kStl).TriangleCount(), 1u);
  EXPECT_EQ(Read(test::Ply(line, PlyKind::kBig), MeshFormat::kPly).TriangleCount(), 1u);
}

TEST(MeshReaders, PolygonsAreFannedAndNegativeIndicesCountBack) {
  // With five vertices defined, -5 to -1 mean indices 0 to 4. The trailing usemtl and g lines must
  // be passed over without an error.
  const std::string obj =
      "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv -1 0.5 0\nf -5 -4 -3 -2 -1\nusemtl x\ng a\n";
  const Mesh mesh = Read(obj, MeshFormat::kObj);
  ASSERT_EQ(mesh.TriangleCount(), 3u);
  // A polygon of n corners gives n - 2 triangles, all sharing its first corner: (0,1,2), (0,2,3),
  // (0,3,4).
  EXPECT_EQ(mesh.triangles[2], (std::array<std::uint32_t, 3>{0, 3, 4}));
}

// Lowest byte first whatever the host's byte order: 1000 is 0x3E8 and becomes E8 03 00 00.
std::string LittleU32(std::uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
  return s;
}

TEST(MeshReaders, HostileFilesAreRefusedWithTheirFault) {
  const test::TestMesh cube = test::Cube();
  std::string nanStl = test::BinaryStl(cube);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Past the 84 bytes of header and count, and five records of 50, comes the sixth triangle; 16
  // skips its 12-byte normal and the first x, landing on the first corner's y. The message counts
  // triangles from 1, hence "triangle 6".
  std::memcpy(&nanStl[84 + 50 * 5 + 16], &nan, 4);
  std::string infPly = test::Ply(cube, PlyKind::kLittle);
  const float inf = std::numeric_limits<float>::infinity();
  // The 11 is the length of "end_header" with its newline. Three records of 17 bytes follow, then
  // 4 bytes into the next, so the bad value sits in vertex 3; PLY messages count from 0, unlike
  // the STL ones.
  std::memcpy(&infPly[infPly.find("end_header\n") + 11 + 17 * 3 + 4], &inf, 4);
  const std::string plyHead = "ply\nformat binary_little_endian 1.0\n";
  // Some inputs have two faults, and the text expected fixes which is reported: the STL counting
  // 0xffffffff triangles holds none, yet must fail on the limit, not as truncated. 1e39 is finite
  // as a double but beyond a float's range, so it is refused like inf. The OBJ with a NUL passes
  // its length, 10, because a string built from the literal alone would end at the NUL.
  const struct {
    const char* name;
    MeshFormat format;
    std::string bytes;
    // A fragment of the message, not the whole, so wording around it may change while the fault,
    // and where given its line or index, may not.
    const char* says;
  } cases[] = {
      {"STL shorter than its header", MeshFormat::kStl, "abc", "truncated"},
      {"STL with a huge count", MeshFormat::kStl, std::string(80, ' ') + LittleU32(0xffffffffu),
       "more than the 20000000"},
      {"STL with more triangles counted than held", MeshFormat::kStl,
       std::string(80, ' ') + LittleU32(1000) + std::string(500, '\0'), "truncated"},
      {"binary STL cut, its header beginning with solid", MeshFormat::kStl,
       test::BinaryStl(cube, "solid cube").substr(0, 400), "truncated: 12 triangles need 684"},
      {"STL with a NaN", MeshFormat::kStl, nanStl, "triangle 6 has a coordinate that is not"},
      {"ASCII STL with nan", MeshFormat::kStl,
       "solid x\nfacet normal 0 0 0\nouter loop\nvertex nan 0 0\n", "three finite numbers"},
      {"ASCII STL with inf", MeshFormat::kStl,
       "solid x\nfacet normal 0 0 0\nouter loop\nvertex 1e39 0 0\n", "three finite numbers"},
      {"ASCII STL cut off", MeshFormat::kStl,
       "solid x\nfacet normal 0 0 0\nouter loop\nvertex 0 0 0\n", "truncated"},
      {"ASCII STL with a fourth vertex", MeshFormat::kStl,
       "solid x\nouter loop\nvertex 0 0 0\nvertex 0 0 0\nvertex 0 0 0\nvertex 0 0 0\n",
       "line 6: a vertex outside"},
      {"OBJ naming a vertex not there", MeshFormat::kObj, "v 0 0 0\nv 1 0 0\nf 1 2 3\n",
       "line 3: a face names vertex 3, but 2 are defined"},
      {"OBJ counting back too far", MeshFormat::kObj, "v 0 0 0\nf -1 -2 -3\n", "vertex -2"},
      {"OBJ vertex 0", MeshFormat::kObj, "v 0 0 0\nf 0 1 1\n", "not \"0\""},
      {"OBJ with NaN", MeshFormat::kObj, "v 0 nan 0\n", "line 1: a vertex needs three finite"},
      {"OBJ of no vertices", MeshFormat::kObj, "# nothing\n", "no vertices"},
      {"OBJ with a NUL", MeshFormat::kObj, std::string("v 0 0 0\n\0\n", 10), "NUL"},
      {"OBJ of one endless line", MeshFormat::kObj, std::string(3 << 20, 'v'),
       "longer than a megabyte"},
      {"PLY without its end", MeshFormat::kPly, "ply\nformat ascii 1.0\nelement vertex 3\n",
       "no end"},
      {"PLY of a huge count", MeshFormat::kPly,
       plyHead + "element vertex 4000000000\nproperty float x\nend_header\n",
       "more than the 60000000"},
      {"PLY counting more than it holds", MeshFormat::kPly,
       plyHead +
           "element vertex 1000000\nproperty float x\nproperty float y\nproperty float "
           "z\nend_header\n" +
           std::string(100, '\0'),
       "truncated: 1000000 vertex elements"},
      {"PLY cut in its vertices", MeshFormat::kPly, test::Ply(cube, PlyKind::kBig).substr(0, 300),
       "truncated"},
      {"PLY with infinity", MeshFormat::kPly, infPly, "vertex 3 has a coordinate"},
      {"PLY naming a vertex not there", MeshFormat::kPly,
       "ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\nproperty float y\nproperty "
       "float z\nelement face 1\nproperty list uchar int vertex_indices\nend_header\n0 0 0\n3 0 "
       "0 9\n",
       "face 0 names vertex 9, but there are 1"},
      {"PLY of an unknown type", MeshFormat::kPly,
       "ply\nformat ascii 1.0\nelement vertex 1\nproperty quad x\nend_header\n", "unknown"},
      {"PLY list of a float count", MeshFormat::kPly,
       "ply\nformat ascii 1.0\nelement face 1\nproperty list float int vertex_indices\n"
       "end_header\n",
       "whole-number type"},
      {"PLY list of a negative count", MeshFormat::kPly,
       "ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\nproperty float y\nproperty "
       "float z\nproperty list char float extra\nend_header\n0 0 0 -117\n",
       "a list of -117 items"},
      {"PLY point cloud", MeshFormat::kPly,
       "ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\nproperty float y\nproperty "
       "float z\nend_header\n0 0 0\n",
       "no face element"},
      {"not PLY", MeshFormat::kPly, "plywood\n", "not a PLY file"},
  };
  for (const auto& c : cases) {
    EXPECT_NE(ErrorOf(c.bytes, c.format).find(c.says), std::string::npos)
        << c.name << ": " << ErrorOf(c.bytes, c.format);
  }
}

// A cut need not fail: an OBJ ending after a complete face line is a valid smaller model. So
// either outcome passes, but never more triangles than the cube's 12, nor an exception other than
// ImageError.
TEST(MeshReaders, EveryCutOfEveryFormatEndsInAnErrorOrATrianglesList) {
  const auto start = std::chrono::steady_clock::now();
  for (const Written& w : EveryFormat(test::Cube())) {
    // Runs from the empty file to one byte short of the whole.
    for (std::size_t n = 0; n < w.bytes.size(); ++n) {
      try {
        const Mesh mesh = Read(w.bytes.substr(0, n), w.format);
        EXPECT_LE(mesh.TriangleCount(), 12u) << w.name << " cut at " << n;
      } catch (const ImageError&) {
      }
    }
  }
  // One limit for all cuts of all six encodings together, so a reader that loops at length on cut
  // input shows up as a failure.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

}  // namespace
}  // namespace veldan
