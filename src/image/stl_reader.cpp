// STL: binary (an 80-byte header, a 32-bit triangle count, 50 bytes a triangle) or
// ASCII ("solid", facets of three vertices). A binary file's header may begin with
// "solid" too: the file is binary when its size is exactly what its count says.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "image/image_rows.h"
#include "image/mesh_readers.h"
#include "image/mesh_text.h"

namespace veldan {
namespace {

// The 80 header bytes plus the 4-byte triangle count.
constexpr std::uint64_t kHeader = 84;
// Twelve 4-byte floats (normal and three corners) and 2 further bytes.
constexpr std::uint64_t kFacet = 50;

// Builds the value from little-endian bytes whatever the host's byte order: 0C 00 00 00 is 12.
std::uint32_t U32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

float F32(const std::uint8_t* p) {
  const std::uint32_t bits = U32(p);
  float f = 0;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

bool Finite(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// True when all bytes are printable ASCII or whitespace (9 to 13). A zero byte, common in a binary
// count, makes it false.
bool Text(std::span<const std::uint8_t> bytes) {
  return std::all_of(bytes.begin(), bytes.end(),
                     [](std::uint8_t c) { return (c >= 32 && c < 127) || (c >= 9 && c <= 13); });
}

// Triangles that Degenerate reports are dropped silently, so the mesh can hold fewer than the file
// states. The rest append three vertices of their own, with no sharing.
void AddFacet(Mesh& mesh, const std::array<Vec3, 3>& corners) {
  if (Degenerate(corners[0], corners[1], corners[2])) return;
  mesh.vertices.insert(mesh.vertices.end(), corners.begin(), corners.end());
}

Mesh ReadBinary(ByteSource& source, std::uint32_t count) {
  Mesh mesh;
  mesh.soup = true;
  // A pipe's count is not yet borne out by its size: the list grows as it comes.
  const bool sized = source.Size() != 0;
  // With a known size, ReadStl has already checked that the file is long enough for count.
  // Otherwise at most 65536 triangles are reserved, so a false count cannot claim much memory up
  // front.
  mesh.vertices.reserve(std::size_t{sized ? count : std::min<std::uint32_t>(count, 65536)} * 3);
  std::vector<std::uint8_t> block(kFacet * 4096);
  for (std::uint64_t done = 0; done < count;) {
    // Up to 4096 triangles (204800 bytes) are read at a time; the last block is shorter. For 5000
    // the blocks are 4096 and 904.
    const std::uint64_t take = std::min<std::uint64_t>(count - done, 4096);
    source.ReadExact({block.data(), static_cast<std::size_t>(take * kFacet)},
                     "the STL file's triangles");
    for (std::uint64_t i = 0; i < take; ++i) {
      const std::uint8_t* f = block.data() + i * kFacet + 12;  // past the normal
      std::array<Vec3, 3> corners;
      for (int c = 0; c < 3; ++c) {
        // Corners are 12 bytes apart with x, y and z 4 apart. The 2 bytes after the third corner
        // are skipped by the next step of kFacet.
        corners[c] = Vec3{F32(f + 12 * c), F32(f + 12 * c + 4), F32(f + 12 * c + 8)};
        if (!Finite(corners[c])) {
          throw ImageError("triangle " + std::to_string(done + i + 1) +
                           " has a coordinate that is not a finite number");
        }
      }
      AddFacet(mesh, corners);
    }
    done += take;
  }
  return mesh;
}

// Follows the loop structure through corner: "outer" sets it to 0, each vertex advances it, and
// "endloop" demands 3 and resets it to -1. Normals are ignored, as are the words after "solid".
Mesh ReadAscii(ByteSource& source) {
  MeshLines lines(source);
  std::string line;
  Mesh mesh;
  mesh.soup = true;
  std::array<Vec3, 3> corners;
  int corner = -1;  // -1: outside a facet's loop
  bool ended = false;
  while (lines.Next(line)) {
    Words words(line);
    const auto first = words.Next();
    if (!first) continue;
    const std::string_view w = *first;
    if (w == "outer") {
      corner = 0;
    } else if (w == "vertex") {
      // Also keeps the index into corners within 0..2, so a fourth vertex is refused before it is
      // stored.
      if (corner < 0 || corner > 2) {
        throw ImageError(AtLine(lines.Number()) + "a vertex outside a facet's three");
      }
      float xyz[3];
      for (float& v : xyz) {
        const auto word = words.Next();
        const auto value = word ? ParseCoordinate(*word) : std::nullopt;
        if (!value) {
          throw ImageError(AtLine(lines.Number()) + "a vertex needs three finite numbers, not \"" +
                           line + "\"");
        }
        v = *value;
      }
      corners[corner++] = Vec3{xyz[0], xyz[1], xyz[2]};
    } else if (w == "endloop") {
      if (corner != 3) throw ImageError(AtLine(lines.Number()) + "a facet without three vertices");
      // Counts the triangles kept so far; dropped degenerate ones do not use up the limit.
      if (mesh.vertices.size() / 3 >= kMaxMeshTriangles) {
        throw ImageError("more than " + std::to_string(kMaxMeshTriangles) + " triangles");
      }
      AddFacet(mesh, corners);
      corner = -1;
    } else if (w == "endsolid") {
      ended = true;
    } else if (w != "solid" && w != "facet" && w != "endfacet") {
      throw ImageError(AtLine(lines.Number()) + "not an STL statement: \"" + line + "\"");
    }
  }
  // Tested before the missing "endsolid", since a file cut inside a loop lacks both and this
  // message is more precise.
  if (corner >= 0) throw ImageError("truncated: the last facet is not closed");
  if (!ended) throw ImageError("truncated: no \"endsolid\" at the end");
  return mesh;
}

}  // namespace

// Chooses between the two forms from the first 84 bytes and the source's size, and checks a binary
// count before ReadBinary allocates for it.
Mesh ReadStl(ByteSource& source) {
  std::array<std::uint8_t, kHeader> header{};
  const std::size_t got = source.ReadSome(header);
  const bool solid = got >= 5 && std::memcmp(header.data(), "solid", 5) == 0;
  // Too short for any binary file, but a tiny ASCII one may fit. It needs a source that can go
  // back to the start, as the bytes read are part of the text.
  if (got < kHeader) {
    if (solid && source.Seek(0)) return ReadAscii(source);
    throw ImageError("truncated: an STL file has at least 84 bytes, this one " +
                     std::to_string(got));
  }
  const std::uint32_t count = U32(header.data() + 80);
  const std::uint64_t size = source.Size();
  // Computed in 64 bits because kFacet is: 12 triangles make 684 bytes, and the largest count
  // makes 214748364834 without wrapping.
  const std::uint64_t binarySize = kHeader + kFacet * count;
  // Beginning with "solid" but not of its count's size: ASCII, unless the header
  // and count are not text (a cut binary file, whose fault is then its length).
  if (solid && size != binarySize && Text(header)) {
    if (!source.Seek(0)) throw ImageError("cannot go back to the start of the file");
    return ReadAscii(source);
  }
  if (count > kMaxMeshTriangles) {
    throw ImageError("says it holds " + std::to_string(count) + " triangles, more than the " +
                     std::to_string(kMaxMeshTriangles) + " this program reads");
  }
  // Only a file that is too short is refused; bytes after the last triangle are left unread.
  if (size != 0 && size < binarySize) {
    throw ImageError("truncated: " + std::to_string(count) + " triangles need " +
                     std::to_string(binarySize) + " bytes, the file has " + std::to_string(size));
  }
  return ReadBinary(source, count);
}

}  // namespace veldan
