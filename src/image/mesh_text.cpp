/*
 * Breaks a byte source into lines, lines into words and words into numbers, for text model files.
 * MeshLines::Next hands out lines from buffer_ and calls Fill when no newline is left in it; at_
 * marks the first unread byte and number_ counts the lines given. Words::Next then eats its way
 * through rest_. Text that cannot be a model file throws an ImageError with its line number, while
 * a word that is not a number gives nullopt, leaving the message to the caller.
 */
#include "image/mesh_text.h"

#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "image/image_rows.h"

namespace veldan {
namespace {

// Bounds the memory a file without newlines can take.
constexpr std::size_t kMaxLine = std::size_t{1} << 20;

bool Blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

// Dropping the used bytes shifts the buffer, so offsets taken before a successful call are stale.
// At the end of the source nothing is changed, which Next relies on for the last line.
bool MeshLines::Fill() {
  std::array<std::uint8_t, 65536> block{};
  const std::size_t got = source_.ReadSome(block);
  if (got == 0) return false;
  buffer_.erase(0, at_);
  at_ = 0;
  buffer_.append(reinterpret_cast<const char*>(block.data()), got);
  return true;
}

bool MeshLines::Next(std::string& line) {
  for (std::size_t from = at_;;) {
    const std::size_t end = buffer_.find('\n', from);
    if (end != std::string::npos) {
      line.assign(buffer_, at_, end - at_);
      at_ = end + 1;
      break;
    }
    if (buffer_.size() - at_ > kMaxLine) {
      throw ImageError(AtLine(number_ + 1) + "longer than a megabyte: not a text file");
    }
    from = buffer_.size();
    const std::size_t before = at_;
    if (!Fill()) {
      // Bytes left without a newline form the last line; a file that ends in a newline gets no
      // extra empty one.
      if (buffer_.size() == at_) return false;
      line.assign(buffer_, at_);
      at_ = buffer_.size();
      break;
    }
    // With at_ 100 and 300 bytes buffered, from becomes 200, the first new byte, so nothing is
    // searched twice.
    from -= before;  // Fill moved the unread bytes to the front
  }
  ++number_;
  if (line.find('\0') != std::string::npos) {
    throw ImageError(AtLine(number_) + "a NUL byte: not a text file");
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

// Words are views into the text, valid only while the line they came from is unchanged.
std::optional<std::string_view> Words::Next() {
  std::size_t start = 0;
  while (start < rest_.size() && Blank(rest_[start])) ++start;
  if (start == rest_.size()) return std::nullopt;
  std::size_t end = start;
  while (end < rest_.size() && !Blank(rest_[end])) ++end;
  const std::string_view word = rest_.substr(start, end - start);
  rest_.remove_prefix(end);
  return word;
}

std::optional<float> ParseCoordinate(std::string_view word) {
  // Digits, signs, a point and exponents only: strtod would also take "inf", "nan"
  // and hexadecimal numbers, and the locale's own decimal mark.
  if (word.empty() || word.size() > 64) return std::nullopt;
  for (char c : word) {
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.' ||
          c == 'e' || c == 'E')) {
      return std::nullopt;
    }
  }
  // strtod needs a terminator, which a view lacks: 64 characters at most, plus a zero.
  std::array<char, 65> text{};
  std::memcpy(text.data(), word.data(), word.size());
  char* end = nullptr;
  const double value = std::strtod(text.data(), &end);
  // The whole word must be used up, which refuses "1e" and "1-2".
  if (end != text.data() + word.size()) return std::nullopt;
  const auto f = static_cast<float>(value);
  // 1e39 is finite as a double but not as a float, so both are tested.
  if (!std::isfinite(value) || !std::isfinite(f)) return std::nullopt;
  return f;
}

std::optional<std::int64_t> ParseWhole(std::string_view word) {
  if (word.empty() || word.size() > 20) return std::nullopt;
  std::size_t i = 0;
  const bool negative = word[0] == '-';
  if (word[0] == '-' || word[0] == '+') i = 1;
  if (i == word.size()) return std::nullopt;
  std::int64_t value = 0;
  for (; i < word.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(word[i]))) return std::nullopt;
    // Tested before multiplying, so no digit can overflow: the largest value accepted is
    // 9223372036854775799, and negating it is in range too.
    if (value > (INT64_MAX - 9) / 10) return std::nullopt;
    value = value * 10 + (word[i] - '0');
  }
  return negative ? -value : value;
}

std::string AtLine(std::uint64_t number) {
  return "line " + std::to_string(number) + ": ";
}

}  // namespace veldan
