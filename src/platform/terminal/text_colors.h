#pragma once
// The PC's 16 text colours on a curses terminal with however many colours it has.
#include <cstdint>

namespace veldan {

// How text colours are shown: all 16, the 8 dark ones with bold for bright
// foregrounds, or none at all (bold and reverse only).
enum class TextColorDepth { kSixteen, kEight, kNone };

// Picks the depth from what curses reports for the terminal.
TextColorDepth ChooseTextColorDepth(bool hasColors, int colors, int colorPairs);

// The curses colour number of PC colour 0..15 (PC order is BGR, curses order RGB).
int CursesColor(int pcColor, TextColorDepth depth);

// The look of one cell: a colour pair and the attributes that stand in for
// colours the terminal lacks.
struct CellLook {
  int pair = 0;
  bool bold = false;
  bool reverse = false;
  bool operator==(const CellLook&) const = default;
};

// The pair of light grey on black is pair 0, the terminal's own default pair,
// so that the table fits the 64 pairs of an 8-colour terminal.
CellLook LookOf(std::uint8_t attr, TextColorDepth depth);

// How many pairs the depth uses (numbered 0..PairCount()-1) and the PC
// foreground and background of pair `pair`.
int PairCount(TextColorDepth depth);
void PairColors(int pair, TextColorDepth depth, int& pcForeground, int& pcBackground);

}  // namespace veldan
