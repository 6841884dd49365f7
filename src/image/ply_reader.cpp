// PLY: a text header ("ply", the format, elements with their properties,
// "end_header"), then the elements in order, as text or as binary numbers of either
// byte order. The vertices' x, y and z and the faces' index lists are taken; every
// other property and element is read past.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "image/image_rows.h"
#include "image/mesh_readers.h"
#include "image/mesh_text.h"
#include "image/ply_header.h"

namespace veldan {
namespace {

using ply::Element;
using ply::Encoding;
using ply::Header;
using ply::Property;
using ply::Type;

// Numbers of the body, as text or binary; each read is checked against the file's end.
class Values {
 public:
  // Building `lines_` only stores the source and reads nothing, so in the binary encodings the
  // body can be taken from `source_` directly.
  Values(ByteSource& source, Encoding encoding)
      : source_(source), encoding_(encoding), lines_(source) {}

  // Returns every type as a double, which holds whole numbers of up to 32 bits exactly, so indices
  // and counts from the binary integer types lose nothing.
  double Read(const Type& type) {
    if (encoding_ == Encoding::kAscii) return ReadText(type);
    std::array<std::uint8_t, 8> b{};
    const std::size_t n = static_cast<std::size_t>(type.bytes);
    source_.ReadExact({b.data(), n}, "the PLY file's elements");
    // Only the n bytes read are turned round, so the assembly below can treat both byte orders as
    // little-endian: 01 02 becomes 02 01 and gives 258.
    if (encoding_ == Encoding::kBig) std::reverse(b.begin(), b.begin() + n);
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < n; ++i) bits |= std::uint64_t{b[i]} << (8 * i);
    if (type.isFloat) {
      if (n == 4) {
        float f = 0;
        const auto u = static_cast<std::uint32_t>(bits);
        // Copies the bit pattern into the float; a plain conversion would take the bits as a whole
        // number.
        std::memcpy(&f, &u, 4);
        return f;
      }
      double d = 0;
      std::memcpy(&d, &bits, 8);
      return d;
    }
    // A set top bit means a negative number, so 2 to the power of 8n is taken off: the byte 0xFE
    // is 254 - 256 = -2. The n < 8 test keeps the shift in the next line below 64.
    if (type.isSigned && n < 8 && (bits >> (8 * n - 1)) != 0) {
      return static_cast<double>(static_cast<std::int64_t>(bits) - (std::int64_t{1} << (8 * n)));
    }
    return static_cast<double>(bits);
  }
  // ASCII: the element's line is done (its unread words are dropped).
  void EndElement() {
    if (encoding_ == Encoding::kAscii) have_ = false;
  }

 private:
  // Takes the next word, going on to further lines when the current one runs out. Blank lines are
  // thus passed over, and one element's values may stretch over several lines.
  double ReadText(const Type& type) {
    for (;;) {
      if (!have_) {
        if (!NextLine()) throw ImageError("truncated: the PLY file's elements end early");
        // `words_` looks into `line_` without owning it, so it must be set anew whenever NextLine
        // overwrites that string.
        words_ = Words(line_);
        have_ = true;
      }
      const auto word = words_.Next();
      if (!word) {
        have_ = false;
        continue;
      }
      if (type.isFloat) {
        const auto v = ParseCoordinate(*word);
        if (!v) throw ImageError("\"" + std::string(*word) + "\" is not a finite number");
        return *v;
      }
      const auto v = ParseWhole(*word);
      if (!v) throw ImageError("\"" + std::string(*word) + "\" is not a whole number");
      return static_cast<double>(*v);
    }
  }
  bool NextLine() { return lines_.Next(line_); }

  ByteSource& source_;
  Encoding encoding_;
  MeshLines lines_;
  std::string line_;
  Words words_{""};
  bool have_ = false;
};

// The header's lines, read byte by byte so that the body starts where it ends.
double Whole(double v, const char* what) {
  // Infinity equals its own floor and needs the second test; NaN already fails the first, as it is
  // unequal to itself.
  if (v != std::floor(v) || !std::isfinite(v))
    throw ImageError(std::string(what) + " is not whole");
  return v;
}

// A list's item count: whole and not negative (each item is then read, so a count
// larger than the file ends at its end).
std::uint64_t ListCount(Values& values, const Property& p) {
  // Whole comes first, so the sign test and the cast meet only a finite whole number.
  const double count = Whole(values.Read(p.countType), "a list's count");
  if (count < 0)
    throw ImageError("a list of " + std::to_string(static_cast<std::int64_t>(count)) + " items");
  return static_cast<std::uint64_t>(count);
}

// Finds which properties hold x, y and z, then reads every property of each vertex in file order,
// since the values in between must be consumed to reach the next. Corners are kept in the order
// read, as the faces' indices count on it.
void ReadVertices(const Element& e, Values& values, Mesh& mesh) {
  // For each axis, the place of its property in the element, or -1 when absent. Properties z, x, y
  // give 1, 2, 0. A list with such a name does not count, and of two properties with the same name
  // the later is taken.
  int axis[3] = {-1, -1, -1};
  for (std::size_t i = 0; i < e.properties.size(); ++i) {
    const Property& p = e.properties[i];
    const int a = p.name == "x" ? 0 : p.name == "y" ? 1 : p.name == "z" ? 2 : -1;
    if (a >= 0 && !p.list) axis[a] = static_cast<int>(i);
  }
  if (axis[0] < 0 || axis[1] < 0 || axis[2] < 0) {
    throw ImageError("the vertex element has no x, y and z");
  }
  // A pipe's counts are not borne out by a size: the lists grow as they come.
  mesh.vertices.reserve(std::min<std::uint64_t>(e.count, std::uint64_t{1} << 22));
  for (std::uint64_t n = 0; n < e.count; ++n) {
    double xyz[3] = {0, 0, 0};
    for (std::size_t i = 0; i < e.properties.size(); ++i) {
      const Property& p = e.properties[i];
      const std::uint64_t items = p.list ? ListCount(values, p) : 1;
      for (std::uint64_t k = 0; k < items; ++k) {
        const double v = values.Read(p.type);
        for (int a = 0; a < 3; ++a) {
          if (axis[a] == static_cast<int>(i)) xyz[a] = v;
        }
      }
    }
    // Must follow the last property of each element, so that extra words on a text line are not
    // taken for the next vertex.
    values.EndElement();
    const Vec3 vertex{static_cast<float>(xyz[0]), static_cast<float>(xyz[1]),
                      static_cast<float>(xyz[2])};
    // Tested after narrowing to float, so a double such as 1e300, which becomes infinity, is
    // refused as well as one stored that way.
    if (!std::isfinite(vertex.x) || !std::isfinite(vertex.y) || !std::isfinite(vertex.z)) {
      throw ImageError("vertex " + std::to_string(n) +
                       " has a coordinate that is not a finite number");
    }
    mesh.vertices.push_back(vertex);
  }
}

// Needs the vertices in place already: indices are checked against their number, and Degenerate
// looks at their positions.
void ReadFaces(const Element& e, Values& values, Mesh& mesh) {
  // Reserves for at most 4194304 triangles, whatever the header says. It is only a first guess, as
  // a face with more than three corners adds several.
  mesh.triangles.reserve(std::min<std::uint64_t>(e.count, std::uint64_t{1} << 22));
  std::vector<std::uint32_t> face;
  const auto n = static_cast<double>(mesh.vertices.size());
  for (std::uint64_t f = 0; f < e.count; ++f) {
    for (const Property& p : e.properties) {
      const bool indices = p.list && (p.name == "vertex_indices" || p.name == "vertex_index");
      const std::uint64_t items = p.list ? ListCount(values, p) : 1;
      // Should an element carry both index names, the list read last replaces the earlier one.
      if (indices) face.clear();
      for (std::uint64_t k = 0; k < items; ++k) {
        const double v = values.Read(p.type);
        if (!indices) continue;
        // The range is tested on the double before the cast below, because converting a negative
        // or too large value to uint32_t is undefined. With 8 vertices, 0 to 7 pass.
        if (Whole(v, "a vertex index") < 0 || v >= n) {
          throw ImageError("face " + std::to_string(f) + " names vertex " +
                           std::to_string(static_cast<std::int64_t>(v)) + ", but there are " +
                           std::to_string(mesh.vertices.size()));
        }
        face.push_back(static_cast<std::uint32_t>(v));
      }
    }
    values.EndElement();
    // The same fan as for OBJ: corners 0 1 2 3 give 0 1 2 and 0 2 3, and fewer than three corners
    // give nothing.
    for (std::size_t i = 2; i < face.size(); ++i) {
      const std::uint32_t a = face[0], b = face[i - 1], c = face[i];
      if (a == b || b == c || a == c) continue;
      if (Degenerate(mesh.vertices[a], mesh.vertices[b], mesh.vertices[c])) continue;
      if (mesh.triangles.size() >= kMaxMeshTriangles) {
        throw ImageError("more than " + std::to_string(kMaxMeshTriangles) + " triangles");
      }
      mesh.triangles.push_back({a, b, c});
    }
    face.clear();
  }
}

// Passes over an element by reading it, since a list's length is known only once its count is
// read.
void SkipElement(const Element& e, Values& values) {
  // Spares a loop over a count that may run to billions without reading a byte.
  if (e.properties.empty()) return;  // nothing in the body
  for (std::uint64_t n = 0; n < e.count; ++n) {
    for (const Property& p : e.properties) {
      const std::uint64_t items = p.list ? ListCount(values, p) : 1;
      for (std::uint64_t k = 0; k < items; ++k) values.Read(p.type);
    }
    values.EndElement();
  }
}

}  // namespace

Mesh ReadPly(ByteSource& source) {
  const Header header = ply::ReadHeader(source);
  const std::uint64_t size = source.Size();
  // Taken after ReadHeader, so that size - at is the length of the body alone.
  const std::uint64_t at = source.Position();
  ply::CheckCounts(header, size, size > at ? size - at : 0);
  Values values(source, header.encoding);
  Mesh mesh;
  bool haveVertices = false;
  bool haveFaces = false;
  for (const Element& e : header.elements) {
    // Only the first element of this name is used; a later one falls through to SkipElement.
    if (e.name == "vertex" && !haveVertices) {
      ReadVertices(e, values, mesh);
      haveVertices = true;
    } else if (e.name == "face" && !haveFaces) {
      // Faces cannot be put off until the vertices are known, because the source is read once from
      // front to back.
      if (!haveVertices) throw ImageError("the faces come before the vertices");
      ReadFaces(e, values, mesh);
      haveFaces = true;
    } else {
      SkipElement(e, values);
    }
    // Elements after these two are neither read nor checked further, which saves passing over data
    // that is not used.
    if (haveVertices && haveFaces) break;
  }
  if (!haveVertices) throw ImageError("no vertex element: not a PLY model");
  if (!haveFaces) throw ImageError("no face element: a PLY point cloud has no surface to draw");
  return mesh;
}

// Needs the line end as well as the word, so a file that merely begins with "ply" does not match.
// Bytes shorter than the text give false before memcmp could read past them.
bool LooksLikePly(std::span<const std::uint8_t> bytes) {
  const auto starts = [&](const char* text) {
    const std::size_t n = std::strlen(text);
    return bytes.size() >= n && std::memcmp(bytes.data(), text, n) == 0;
  };
  return starts("ply\n") || starts("ply\r\n");
}

}  // namespace veldan
