#pragma once
// The colour map text format, read from bytes: up to 256 entries of red, green
// and blue. Pure, so that it can be tested and fuzzed without files.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace veldan {

struct ColorMapEntry {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const ColorMapEntry&) const = default;
};

inline constexpr std::size_t kColorMapEntries = 256;

// The entries the file holds, in order, at most 256; entry k belongs to palette
// index k, and the indices after the last entry are not in the file.
//  - A number is a token: bytes 0..32 before it are skipped (blanks, tabs and line
//    ends alike, so an entry may run over several lines); it ends before the next
//    byte 0..32. It may start with "+" or "-"; "$" introduces hexadecimal digits.
//  - After the third number the rest of the line is skipped, up to and including
//    its CR and an LF right behind it.
//  - The file ends at its physical end or at the first Ctrl-Z (26). An entry is
//    read whenever the file has not ended before it; numbers missing because the
//    file ends inside the entry are 0.
//  - A token that is not a whole number reads as the number its leading digits
//    make (no digits: 0), and a value outside 0..255 is clamped into it (below 0
//    gives 0, above 255 gives 255), so no value outside 0..255 ever comes out.
std::vector<ColorMapEntry> ReadColorMap(std::span<const std::uint8_t> bytes);

// The same reading, fed the file's bytes piece by piece in any pieces: a file of
// any length is read in bounded memory, and reading stops once the map is complete.
class ColorMapParser {
 public:
  // Takes the next bytes of the file and returns how many it used: all of them,
  // unless the map becomes complete within them.
  std::size_t Feed(std::span<const std::uint8_t> bytes);
  // 256 entries read, or a Ctrl-Z met: no byte after that is read.
  bool Complete() const { return complete_; }
  // The entries, at the file's physical end (or once complete).
  std::vector<ColorMapEntry> Finish();

  // One number's token as its bytes come: an optional sign, an optional "$", digits.
  struct Token {
    enum class Step { kSign, kBase, kDigits, kDropped };
    Step step = Step::kSign;
    bool negative = false;
    int base = 10;
    std::int64_t value = 0;
    void Take(std::uint8_t c);
    std::uint8_t Component() const;
  };

 private:
  // Where the bytes are: between entries, before or in one of an entry's three
  // numbers, in the rest of its line, or just after that line's CR.
  enum class Phase { kBetweenEntries, kBeforeNumber, kInNumber, kRestOfLine, kAfterCr };
  bool Step(std::uint8_t c);  // false when `c` is to be taken again in the new phase
  void EndNumber();

  std::vector<ColorMapEntry> entries_;
  ColorMapEntry entry_;
  int number_ = 0;  // which of the entry's three numbers comes next
  Token token_;
  Phase phase_ = Phase::kBetweenEntries;
  bool complete_ = false;
};

// One token as the reader turns it into a component (exposed for tests).
std::uint8_t ColorMapComponent(std::span<const std::uint8_t> token);

}  // namespace veldan
