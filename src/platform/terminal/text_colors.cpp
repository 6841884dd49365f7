/*
 * Turns PC text attributes into curses colour pairs and back. LookOf and PairColors must stay
 * inverses: both take Span as the row length of the pair table and apply the same XOR to the
 * foreground.
 */
#include "platform/terminal/text_colors.h"

#include <array>

namespace veldan {
namespace {

constexpr std::array<int, 8> kPcToCurses = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int kLightGrey = 7;

int Span(TextColorDepth depth) {
  return depth == TextColorDepth::kSixteen ? 16 : 8;
}

}  // namespace

TextColorDepth ChooseTextColorDepth(bool hasColors, int colors, int colorPairs) {
  if (!hasColors) return TextColorDepth::kNone;
  if (colors >= 16 && colorPairs >= 256) return TextColorDepth::kSixteen;
  if (colors >= 8 && colorPairs >= 64) return TextColorDepth::kEight;
  return TextColorDepth::kNone;
}

int CursesColor(int pcColor, TextColorDepth depth) {
  int base = kPcToCurses[static_cast<std::size_t>(pcColor & 7)];
  // Bit 3 is brightness and passes through unchanged: bright red 12 becomes 1 + 8 = 9.
  return depth == TextColorDepth::kSixteen ? base + (pcColor & 8) : base;
}

CellLook LookOf(std::uint8_t attr, TextColorDepth depth) {
  int fg = attr & 0x0F;
  int bg = (attr >> 4) & 0x0F;
  CellLook look;
  if (depth == TextColorDepth::kNone) {
    look.bold = fg >= 8;
    look.reverse = bg != 0;
    return look;
  }
  const int span = Span(depth);
  if (depth == TextColorDepth::kEight) {
    look.bold = fg >= 8;
    fg &= 7;
    bg &= 7;
  }
  // The XOR moves light grey to 0, so 0x07 gives pair 0. At eight colours 0x1E gives bold and (6 ^
  // 7) + 8 * 1 = 9.
  look.pair = (fg ^ kLightGrey) + span * bg;
  return look;
}

int PairCount(TextColorDepth depth) {
  if (depth == TextColorDepth::kNone) return 1;
  return Span(depth) * Span(depth);
}

void PairColors(int pair, TextColorDepth depth, int& pcForeground, int& pcBackground) {
  const int span = Span(depth);
  pcForeground = (pair % span) ^ kLightGrey;
  pcBackground = pair / span;
}

}  // namespace veldan
