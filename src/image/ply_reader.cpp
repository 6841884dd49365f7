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

namespace veldan {
namespace {

enum class Encoding { kAscii, kLittle, kBig };

struct Type {
  int bytes = 0;  // 0: not a type
  bool isFloat = false;
  bool isSigned = false;
};

Type TypeNamed(std::string_view name) {
  if (name == "char" || name == "int8") return {1, false, true};
  if (name == "uchar" || name == "uint8") return {1, false, false};
  if (name == "short" || name == "int16") return {2, false, true};
  if (name == "ushort" || name == "uint16") return {2, false, false};
  if (name == "int" || name == "int32") return {4, false, true};
  if (name == "uint" || name == "uint32") return {4, false, false};
  if (name == "float" || name == "float32") return {4, true, true};
  if (name == "double" || name == "float64") return {8, true, true};
  return {};
}

struct Property {
  std::string name;
  Type type;
  bool list = false;
  Type countType;
};

struct Element {
  std::string name;
  std::uint64_t count = 0;
  std::vector<Property> properties;
};

struct Header {
  Encoding encoding = Encoding::kAscii;
  std::vector<Element> elements;
};

// Numbers of the body, as text or binary; each read is checked against the file's end.
class Values {
 public:
  Values(ByteSource& source, Encoding encoding)
      : source_(source), encoding_(encoding), lines_(source) {}

  double Read(const Type& type) {
    if (encoding_ == Encoding::kAscii) return ReadText(type);
    std::array<std::uint8_t, 8> b{};
    const std::size_t n = static_cast<std::size_t>(type.bytes);
    source_.ReadExact({b.data(), n}, "the PLY file's elements");
    if (encoding_ == Encoding::kBig) std::reverse(b.begin(), b.begin() + n);
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < n; ++i) bits |= std::uint64_t{b[i]} << (8 * i);
    if (type.isFloat) {
      if (n == 4) {
        float f = 0;
        const auto u = static_cast<std::uint32_t>(bits);
        std::memcpy(&f, &u, 4);
        return f;
      }
      double d = 0;
      std::memcpy(&d, &bits, 8);
      return d;
    }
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
  double ReadText(const Type& type) {
    for (;;) {
      if (!have_) {
        if (!NextLine()) throw ImageError("truncated: the PLY file's elements end early");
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
std::string HeaderLine(ByteSource& source) {
  std::string line;
  for (;;) {
    std::uint8_t c = 0;
    if (source.ReadSome({&c, 1}) == 0) throw ImageError("truncated: the PLY header has no end");
    if (c == '\n') break;
    if (line.size() > 4096) throw ImageError("a PLY header line longer than 4096 bytes");
    line.push_back(static_cast<char>(c));
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

Header ReadHeader(ByteSource& source) {
  if (HeaderLine(source) != "ply") throw ImageError("not a PLY file (no \"ply\" line first)");
  Header header;
  bool format = false;
  for (int n = 2;; ++n) {
    const std::string line = HeaderLine(source);
    if (n > 10000) throw ImageError("a PLY header of more than 10000 lines");
    Words words(line);
    const auto key = words.Next();
    const std::string where = "header line " + std::to_string(n) + ": ";
    if (!key || *key == "comment" || *key == "obj_info") continue;
    if (*key == "end_header") break;
    if (*key == "format") {
      const auto kind = words.Next();
      if (kind == "ascii")
        header.encoding = Encoding::kAscii;
      else if (kind == "binary_little_endian")
        header.encoding = Encoding::kLittle;
      else if (kind == "binary_big_endian")
        header.encoding = Encoding::kBig;
      else
        throw ImageError(where + "an unknown format \"" + line + "\"");
      format = true;
    } else if (*key == "element") {
      const auto name = words.Next();
      const auto count = words.Next();
      const auto value = count ? ParseWhole(*count) : std::nullopt;
      if (!name || !value || *value < 0) throw ImageError(where + "\"" + line + "\"");
      header.elements.push_back(
          Element{std::string(*name), static_cast<std::uint64_t>(*value), {}});
    } else if (*key == "property") {
      if (header.elements.empty()) throw ImageError(where + "a property before any element");
      Property p;
      auto type = words.Next();
      if (type == "list") {
        p.list = true;
        const auto countType = words.Next();
        p.countType = countType ? TypeNamed(*countType) : Type{};
        if (p.countType.bytes == 0 || p.countType.isFloat) {
          throw ImageError(where + "a list's count must be a whole-number type: \"" + line + "\"");
        }
        type = words.Next();
      }
      p.type = type ? TypeNamed(*type) : Type{};
      const auto name = words.Next();
      if (p.type.bytes == 0 || !name)
        throw ImageError(where + "an unknown property \"" + line + "\"");
      p.name = std::string(*name);
      header.elements.back().properties.push_back(p);
    } else {
      throw ImageError(where + "not a PLY header statement: \"" + line + "\"");
    }
  }
  if (!format) throw ImageError("the PLY header has no format line");
  return header;
}

// The fewest bytes one element of `e` takes in the body: counts are checked against
// what is left of the file before anything is kept for them.
std::uint64_t LeastBytes(const Element& e, Encoding encoding) {
  std::uint64_t bytes = 0;
  for (const Property& p : e.properties) {
    if (encoding == Encoding::kAscii)
      bytes += 2;  // a digit and a blank
    else
      bytes += static_cast<std::uint64_t>(p.list ? p.countType.bytes : p.type.bytes);
  }
  return bytes;
}

void CheckCount(const Element& e, std::uint64_t most) {
  if (e.count > most) {
    throw ImageError("says it holds " + std::to_string(e.count) + " " + e.name +
                     " elements, more than the " + std::to_string(most) + " this program reads");
  }
}

// All elements together against the bytes after the header (a file's size being
// known): a count the file cannot hold is refused before anything is kept for it.
void CheckRoom(const Header& h, std::uint64_t left) {
  std::uint64_t need = 0;
  for (const Element& e : h.elements) {
    const std::uint64_t least = LeastBytes(e, h.encoding);
    if (least != 0 && e.count > (left - std::min(need, left)) / least) {
      throw ImageError("truncated: " + std::to_string(e.count) + " " + e.name +
                       " elements need more than the " + std::to_string(left) +
                       " bytes after the header");
    }
    need += e.count * least;
  }
}

double Whole(double v, const char* what) {
  if (v != std::floor(v) || !std::isfinite(v))
    throw ImageError(std::string(what) + " is not whole");
  return v;
}

// A list's item count: whole and not negative (each item is then read, so a count
// larger than the file ends at its end).
std::uint64_t ListCount(Values& values, const Property& p) {
  const double count = Whole(values.Read(p.countType), "a list's count");
  if (count < 0)
    throw ImageError("a list of " + std::to_string(static_cast<std::int64_t>(count)) + " items");
  return static_cast<std::uint64_t>(count);
}

void ReadVertices(const Element& e, Values& values, Mesh& mesh) {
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
    values.EndElement();
    const Vec3 vertex{static_cast<float>(xyz[0]), static_cast<float>(xyz[1]),
                      static_cast<float>(xyz[2])};
    if (!std::isfinite(vertex.x) || !std::isfinite(vertex.y) || !std::isfinite(vertex.z)) {
      throw ImageError("vertex " + std::to_string(n) +
                       " has a coordinate that is not a finite number");
    }
    mesh.vertices.push_back(vertex);
  }
}

void ReadFaces(const Element& e, Values& values, Mesh& mesh) {
  mesh.triangles.reserve(std::min<std::uint64_t>(e.count, std::uint64_t{1} << 22));
  std::vector<std::uint32_t> face;
  const auto n = static_cast<double>(mesh.vertices.size());
  for (std::uint64_t f = 0; f < e.count; ++f) {
    for (const Property& p : e.properties) {
      const bool indices = p.list && (p.name == "vertex_indices" || p.name == "vertex_index");
      const std::uint64_t items = p.list ? ListCount(values, p) : 1;
      if (indices) face.clear();
      for (std::uint64_t k = 0; k < items; ++k) {
        const double v = values.Read(p.type);
        if (!indices) continue;
        if (Whole(v, "a vertex index") < 0 || v >= n) {
          throw ImageError("face " + std::to_string(f) + " names vertex " +
                           std::to_string(static_cast<std::int64_t>(v)) + ", but there are " +
                           std::to_string(mesh.vertices.size()));
        }
        face.push_back(static_cast<std::uint32_t>(v));
      }
    }
    values.EndElement();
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

void SkipElement(const Element& e, Values& values) {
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
  const Header header = ReadHeader(source);
  const std::uint64_t size = source.Size();
  const std::uint64_t at = source.Position();
  for (const Element& e : header.elements) {
    CheckCount(e, e.name == "vertex" ? kMaxMeshVertices
                  : e.name == "face" ? kMaxMeshTriangles
                                     : std::uint64_t{1} << 32);
  }
  if (size != 0) CheckRoom(header, size > at ? size - at : 0);
  Values values(source, header.encoding);
  Mesh mesh;
  bool haveVertices = false;
  bool haveFaces = false;
  for (const Element& e : header.elements) {
    if (e.name == "vertex" && !haveVertices) {
      ReadVertices(e, values, mesh);
      haveVertices = true;
    } else if (e.name == "face" && !haveFaces) {
      if (!haveVertices) throw ImageError("the faces come before the vertices");
      ReadFaces(e, values, mesh);
      haveFaces = true;
    } else {
      SkipElement(e, values);
    }
    if (haveVertices && haveFaces) break;
  }
  if (!haveVertices) throw ImageError("no vertex element: not a PLY model");
  if (!haveFaces) throw ImageError("no face element: a PLY point cloud has no surface to draw");
  return mesh;
}

bool LooksLikePly(std::span<const std::uint8_t> bytes) {
  const auto starts = [&](const char* text) {
    const std::size_t n = std::strlen(text);
    return bytes.size() >= n && std::memcmp(bytes.data(), text, n) == 0;
  };
  return starts("ply\n") || starts("ply\r\n");
}

}  // namespace veldan
