#pragma once
// What the text formats (ASCII STL, OBJ, ASCII PLY) share: lines read through a
// byte source, bounded in length, and numbers taken from them in the C locale's form.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "image/byte_source.h"

namespace veldan {

class MeshLines {
 public:
  explicit MeshLines(ByteSource& source) : source_(source) {}
  // The next line without its end (\n, \r\n); false at the end of the file. An
  // ImageError for a line longer than a megabyte or one holding a NUL byte.
  bool Next(std::string& line);
  std::uint64_t Number() const { return number_; }

 private:
  bool Fill();
  ByteSource& source_;
  std::string buffer_;
  std::size_t at_ = 0;
  std::uint64_t number_ = 0;
};

// Words of a line, split at blanks.
class Words {
 public:
  explicit Words(std::string_view line) : rest_(line) {}
  std::optional<std::string_view> Next();

 private:
  std::string_view rest_;
};

// A finite number written as a decimal or in exponent form; nothing for anything
// else, infinities and NaN among them.
std::optional<float> ParseCoordinate(std::string_view word);
// A whole number (with an optional sign); nothing when it does not fit 64 bits.
std::optional<std::int64_t> ParseWhole(std::string_view word);

// "line N: ", for messages.
std::string AtLine(std::uint64_t number);

}  // namespace veldan
