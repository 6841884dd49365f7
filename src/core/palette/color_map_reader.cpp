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

}  // namespace

void ColorMapParser::Token::Take(std::uint8_t c) {
  switch (step) {
    case Step::kSign:
      step = Step::kBase;
      if (c == '+' || c == '-') {
        negative = c == '-';
        return;
      }
      [[fallthrough]];
    case Step::kBase:
      step = Step::kDigits;
      if (c == '$') {
        base = 16;
        return;
      }
      [[fallthrough]];
    case Step::kDigits: {
      // Only the leading digits count; whatever follows them in the token is dropped.
      const int digit = DigitValue(c, base);
      if (digit < 0) {
        step = Step::kDropped;
        return;
      }
      value = std::min(value * base + digit, kSaturated);
      return;
    }
    case Step::kDropped:
      return;
  }
}

std::uint8_t ColorMapParser::Token::Component() const {
  return static_cast<std::uint8_t>(std::clamp<std::int64_t>(negative ? -value : value, 0, 255));
}

std::uint8_t ColorMapComponent(std::span<const std::uint8_t> token) {
  ColorMapParser::Token reading;
  for (std::uint8_t c : token) reading.Take(c);
  return reading.Component();
}

void ColorMapParser::EndNumber() {
  const std::uint8_t value = token_.Component();
  (number_ == 0 ? entry_.red : number_ == 1 ? entry_.green : entry_.blue) = value;
  token_ = Token{};
  if (++number_ < 3) {
    phase_ = Phase::kBeforeNumber;
    return;
  }
  // After the third number the rest of the line is skipped; the entry is made.
  entries_.push_back(entry_);
  phase_ = Phase::kRestOfLine;
  complete_ = entries_.size() == kColorMapEntries;
}

bool ColorMapParser::Step(std::uint8_t c) {
  switch (phase_) {
    case Phase::kBetweenEntries:
      // Any byte at all before the end starts an entry, blanks too.
      entry_ = ColorMapEntry{};
      number_ = 0;
      phase_ = Phase::kBeforeNumber;
      return false;
    case Phase::kBeforeNumber:
      if (IsSeparator(c)) return true;
      phase_ = Phase::kInNumber;
      return false;
    case Phase::kInNumber:
      if (!IsSeparator(c)) {
        token_.Take(c);
        return true;
      }
      EndNumber();
      return false;  // the separator is taken again, before a number or in the line
    case Phase::kRestOfLine:
      // A line ends at CR (with an LF right behind it) as the old runtime had it, and
      // also at a lone LF: maps written with a Linux editor would otherwise read as one line.
      if (c == kCr) phase_ = Phase::kAfterCr;
      if (c == kLf) phase_ = Phase::kBetweenEntries;
      return true;
    case Phase::kAfterCr:
      phase_ = Phase::kBetweenEntries;
      return c == kLf;
  }
  return true;
}

std::size_t ColorMapParser::Feed(std::span<const std::uint8_t> bytes) {
  std::size_t used = 0;
  while (used < bytes.size() && !complete_) {
    if (phase_ == Phase::kBeforeNumber) {
      // Runs of blanks (a sparse file's hole is all zeros) go by in a tight loop.
      while (used < bytes.size() && IsSeparator(bytes[used]) && bytes[used] != kCtrlZ) ++used;
      if (used == bytes.size()) break;
    }
    // Ctrl-Z is the end of a text file: nothing after it is ever read.
    if (bytes[used] == kCtrlZ) {
      Finish();
      complete_ = true;
      return used + 1;
    }
    if (Step(bytes[used])) ++used;
  }
  return used;
}

std::vector<ColorMapEntry> ColorMapParser::Finish() {
  // An entry the file ends inside is read all the same; its missing numbers are 0.
  if (!complete_ && (phase_ == Phase::kBeforeNumber || phase_ == Phase::kInNumber)) {
    while (phase_ != Phase::kRestOfLine) EndNumber();
  }
  phase_ = Phase::kBetweenEntries;
  complete_ = true;
  return entries_;
}

std::vector<ColorMapEntry> ReadColorMap(std::span<const std::uint8_t> bytes) {
  ColorMapParser parser;
  parser.Feed(bytes);
  return parser.Finish();
}

}  // namespace veldan
