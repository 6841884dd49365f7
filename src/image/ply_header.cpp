/*
 * Reads a PLY header into a Header and judges whether its counts are believable. ReadHeader takes
 * lines byte by byte, so the source ends up exactly at the body's first byte; elements are kept in
 * file order, which is the order of the body. A property line belongs to the latest element line
 * above it. CheckCounts is meant to run next, before memory is reserved: it compares counts with
 * fixed limits and, for a known file size, with the bytes that are left.
 */
#include "image/ply_header.h"

#include <algorithm>

#include "core/mesh/mesh.h"
#include "image/image_rows.h"
#include "image/mesh_text.h"

namespace veldan::ply {
namespace {

// The fields are bytes, isFloat and isSigned. An unknown name gives bytes 0, which ReadHeader
// tests for and refuses.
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

std::string HeaderLine(ByteSource& source) {
  std::string line;
  for (;;) {
    std::uint8_t c = 0;
    // One byte at a time, because anything read past "end_header" would be lost to the body's
    // reader.
    if (source.ReadSome({&c, 1}) == 0) throw ImageError("truncated: the PLY header has no end");
    if (c == '\n') break;
    if (line.size() > 4096) throw ImageError("a PLY header line longer than 4096 bytes");
    line.push_back(static_cast<char>(c));
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace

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
      // `kind` is an optional: when the word is missing it equals none of these texts and ends in
      // the error below.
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
      // Refuses a negative count before it is cast to unsigned, where -1 would become
      // 18446744073709551615.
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
        // The count says how many items to read, so a floating type is refused along with an
        // unknown one.
        if (p.countType.bytes == 0 || p.countType.isFloat) {
          throw ImageError(where + "a list's count must be a whole-number type: \"" + line + "\"");
        }
        // In "property list uchar int vertex_indices" the count type is uchar, and this second
        // type, int, is that of the items. Without "list", the first word read is already the
        // value's type.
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
namespace {

// A list may be empty, so in binary only its count is sure to be there. Three float properties
// give 12 bytes in binary and 6 as text.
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
    // Dividing the room left avoids a product that could overflow, and min keeps the subtraction
    // from going below 0. With 100 bytes left, 8 vertices of 12 bytes pass (100 / 12 is 8) and use
    // 96; 5 faces of at least 1 byte then fail against the remaining 4. An element without
    // properties has `least` 0 and must not reach the division.
    if (least != 0 && e.count > (left - std::min(need, left)) / least) {
      throw ImageError("truncated: " + std::to_string(e.count) + " " + e.name +
                       " elements need more than the " + std::to_string(left) +
                       " bytes after the header");
    }
    // Cannot overflow: the test above has shown that the product fits in the room left.
    need += e.count * least;
  }
}

}  // namespace

void CheckCounts(const Header& header, std::uint64_t fileSize, std::uint64_t left) {
  for (const Element& e : header.elements) {
    // Other elements may number up to 4294967296, since they are read past and not stored.
    CheckCount(e, e.name == "vertex" ? kMaxMeshVertices
                  : e.name == "face" ? kMaxMeshTriangles
                                     : std::uint64_t{1} << 32);
  }
  // A size of 0 means it is unknown, as for a pipe, and `left` then says nothing.
  if (fileSize != 0) CheckRoom(header, left);
}

}  // namespace veldan::ply
