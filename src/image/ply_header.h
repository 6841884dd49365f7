#pragma once
// A PLY file's header: its encoding and its elements, each with its count and its
// properties (a number of one type, or a list: a count, then that many numbers).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "image/byte_source.h"

namespace veldan::ply {

enum class Encoding { kAscii, kLittle, kBig };

struct Type {
  int bytes = 0;  // 0: not a type
  bool isFloat = false;
  bool isSigned = false;
};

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

// The header from the file's start to "end_header", read byte by byte so that the body
// starts where it ends; ImageError for anything else.
Header ReadHeader(ByteSource& source);

// Every element's count against the most taken of it (vertices, faces, any other) and,
// when the file's size is known (not 0), all of them against the `left` bytes after the header:
// a count the file cannot hold is refused before anything is kept for it.
void CheckCounts(const Header& header, std::uint64_t fileSize, std::uint64_t left);

}  // namespace veldan::ply
