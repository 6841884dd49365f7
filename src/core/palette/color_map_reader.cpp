#include "core/palette/color_map_reader.h"

#include <algorithm>

namespace veldan {
namespace {

constexpr std::uint8_t kCtrlZ = 26;
constexpr std::uint8_t kCr = 13;
constexpr std::uint8_t kLf = 10;
// Anything at or below a blank separates tokens.
constexpr bool IsSeparator(std::uint8_t c) {
  return c <= 32;
}
// Large enough that any token of digits saturates well above 255 without overflow.
constexpr std::int64_t kSaturated = 1 << 20;

int DigitValue(std::uint8_t c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') {
    value = c - '0';
  } else if (c >= 'A' && c <= 'F') {
    value = c - 'A' + 10;
  } else if (c >= 'a' && c <= 'f') {
    value = c - 'a' + 10;
  }
  return value < base ? value : -1;
}

class Cursor {
 public:
  explicit Cursor(std::span<const std::uint8_t> text) : text_(text) {}
  bool Ended() const { return pos_ >= text_.size(); }

  std::uint8_t NextNumber() {
    while (!Ended() && IsSeparator(text_[pos_])) ++pos_;
    const std::size_t begin = pos_;
    while (!Ended() && !IsSeparator(text_[pos_])) ++pos_;
    return ColorMapComponent(text_.subspan(begin, pos_ - begin));
  }

  // A line ends at CR (with an LF right behind it) as the old runtime had it, and
  // also at a lone LF: maps written with a Linux editor would otherwise read as one line.
  void SkipLine() {
    while (!Ended() && text_[pos_] != kCr && text_[pos_] != kLf) ++pos_;
    if (Ended()) return;
    const bool cr = text_[pos_] == kCr;
    ++pos_;
    if (cr && !Ended() && text_[pos_] == kLf) ++pos_;
  }

 private:
  std::span<const std::uint8_t> text_;
  std::size_t pos_ = 0;
};

}  // namespace

std::uint8_t ColorMapComponent(std::span<const std::uint8_t> token) {
  std::size_t pos = 0;
  bool negative = false;
  if (pos < token.size() && (token[pos] == '+' || token[pos] == '-')) {
    negative = token[pos] == '-';
    ++pos;
  }
  int base = 10;
  if (pos < token.size() && token[pos] == '$') {
    base = 16;
    ++pos;
  }
  // Only the leading digits count; whatever follows them in the token is dropped.
  std::int64_t value = 0;
  for (; pos < token.size(); ++pos) {
    const int digit = DigitValue(token[pos], base);
    if (digit < 0) break;
    value = std::min(value * base + digit, kSaturated);
  }
  if (negative) value = -value;
  return static_cast<std::uint8_t>(std::clamp<std::int64_t>(value, 0, 255));
}

std::vector<ColorMapEntry> ReadColorMap(std::span<const std::uint8_t> bytes) {
  // Ctrl-Z is the end of a text file: nothing after it is ever read.
  const auto end = std::find(bytes.begin(), bytes.end(), kCtrlZ);
  Cursor cursor(bytes.first(static_cast<std::size_t>(end - bytes.begin())));
  std::vector<ColorMapEntry> entries;
  while (entries.size() < kColorMapEntries && !cursor.Ended()) {
    ColorMapEntry entry;
    entry.red = cursor.NextNumber();
    entry.green = cursor.NextNumber();
    entry.blue = cursor.NextNumber();
    cursor.SkipLine();
    entries.push_back(entry);
  }
  return entries;
}

}  // namespace veldan
