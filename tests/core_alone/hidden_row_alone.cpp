// The pure core on its own: a hidden row from a depth row and a pattern row, made by
// a program that links nothing but the pure core library. Prints each row it makes
// and fails unless it is the row the algorithm must give.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/stereo/hidden_row.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Case {
  const char* name;
  Bytes depth;
  Bytes pattern;
  veldan::Symmetry symmetry;
  veldan::HideType hideType;
  Bytes expected;
};

veldan::HiddenRowSettings SettingsOf(const Case& c) {
  veldan::HiddenRowSettings settings;
  settings.zScale = 1.0;
  settings.repeatScale = 4;
  settings.patternWidth = 4;
  settings.symmetry = c.symmetry;
  settings.hideType = c.hideType;
  return settings;
}

void Print(const char* label, const Bytes& row) {
  std::printf("  %-8s", label);
  for (const std::uint8_t pixel : row) std::printf(" %u", static_cast<unsigned>(pixel));
  std::printf("\n");
}

}  // namespace

int main() {
  using veldan::HideType;
  using veldan::Symmetry;
  const Bytes pattern{0, 1, 2, 3};
  const std::vector<Case> cases = {
      // Pixel 5, one step nearer, links to 8 instead of 9; 9 keeps its colour.
      {"LTR, depth 1 at 5", Bytes{0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}, pattern, Symmetry::kLtr,
       HideType::kNormal, Bytes{2, 3, 0, 1, 2, 3, 1, 1, 2, 3, 1, 1}},
      // Shift -3 at the centre halves toward zero: the loops start at 5 and 7.
      {"SYMM INVERT, shift -3 at the centre", Bytes{0, 0, 0, 0, 2, 0, 3, 0, 0, 2, 0, 0}, pattern,
       Symmetry::kSymm, HideType::kInvert, Bytes{2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 2}},
  };
  int failed = 0;
  for (const Case& c : cases) {
    const veldan::HiddenRow row = veldan::ComputeHiddenRow(c.depth, c.pattern, SettingsOf(c));
    const bool right = row.pixels == c.expected;
    std::printf("%s: %s\n", c.name, right ? "ok" : "WRONG");
    Print("depth", c.depth);
    Print("pattern", c.pattern);
    Print("hidden", row.pixels);
    if (!right) {
      Print("expected", c.expected);
      ++failed;
    }
  }
  return failed == 0 ? 0 : 1;
}
