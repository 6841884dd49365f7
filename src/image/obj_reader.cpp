// OBJ: "v x y z" corners and "f a b c ..." faces (indices from 1, negative ones
// counted back from the last corner read, "a/t/n" forms taking the first number);
// a face of more than three corners is cut into a fan. Every other statement is
// left alone.
#include "image/image_rows.h"
#include "image/mesh_readers.h"
#include "image/mesh_text.h"

namespace veldan {
namespace {

// Turns one corner word of a face into an index from 0 into mesh.vertices. `count` is how many
// vertices have been read so far, so a face can name only vertices above it in the file.
std::uint32_t CornerIndex(std::string_view word, std::size_t count, std::uint64_t line) {
  // Without a slash, find gives npos and substr keeps the whole word; "7/2/3" becomes "7".
  const std::string_view number = word.substr(0, word.find('/'));
  const std::optional<std::int64_t> index = ParseWhole(number);
  if (!index || *index == 0) {
    throw ImageError(AtLine(line) + "a face's corner must be a vertex number, not \"" +
                     std::string(word) + "\"");
  }
  const auto n = static_cast<std::int64_t>(count);
  // With 8 vertices read, 1 gives 0 and 8 gives 7, while -1 gives 7 and -8 gives 0. 9 and -9 give
  // 8 and -1, which the range test below refuses.
  const std::int64_t at = *index > 0 ? *index - 1 : n + *index;
  if (at < 0 || at >= n) {
    throw ImageError(AtLine(line) + "a face names vertex " + std::to_string(*index) + ", but " +
                     std::to_string(n) + (n == 1 ? " is" : " are") + " defined before it");
  }
  return static_cast<std::uint32_t>(at);
}

void AddTriangle(Mesh& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  if (mesh.triangles.size() >= kMaxMeshTriangles) {
    throw ImageError("more than " + std::to_string(kMaxMeshTriangles) + " triangles");
  }
  if (a == b || b == c || a == c) return;
  const auto& v = mesh.vertices;
  if (Degenerate(v[a], v[b], v[c])) return;
  mesh.triangles.push_back({a, b, c});
}

}  // namespace

Mesh ReadObj(ByteSource& source) {
  MeshLines lines(source);
  std::string line;
  Mesh mesh;
  std::vector<std::uint32_t> face;
  while (lines.Next(line)) {
    Words words(line);
    const auto first = words.Next();
    if (!first) continue;
    if (*first == "v") {
      float xyz[3];
      for (float& value : xyz) {
        // Words after the third number, such as a weight or a colour, are never read.
        const auto word = words.Next();
        const auto v = word ? ParseCoordinate(*word) : std::nullopt;
        if (!v) {
          throw ImageError(AtLine(lines.Number()) + "a vertex needs three finite numbers, not \"" +
                           line + "\"");
        }
        value = *v;
      }
      if (mesh.vertices.size() >= kMaxMeshVertices) {
        throw ImageError("more than " + std::to_string(kMaxMeshVertices) + " vertices");
      }
      mesh.vertices.push_back(Vec3{xyz[0], xyz[1], xyz[2]});
    } else if (*first == "f") {
      face.clear();
      while (const auto word = words.Next()) {
        face.push_back(CornerIndex(*word, mesh.vertices.size(), lines.Number()));
      }
      if (face.size() < 3) {
        throw ImageError(AtLine(lines.Number()) + "a face needs at least three corners");
      }
      // Corners 5 6 7 8 give the triangles 5 6 7 and 5 7 8, so a face of k corners adds at most k
      // - 2.
      for (std::size_t i = 2; i < face.size(); ++i)
        AddTriangle(mesh, face[0], face[i - 1], face[i]);
    }
  }
  if (mesh.vertices.empty()) throw ImageError("no vertices (\"v x y z\" lines): not an OBJ model");
  return mesh;
}

}  // namespace veldan
