/*
 * Checks how PC text attributes, with the foreground in the low four bits and the background
 * above, become curses colours, pairs and bold or reverse at each colour depth. The pair tests go
 * both ways: LookOf picks a pair, and PairColors must give back the attribute's colours.
 */
#include "platform/terminal/text_colors.h"

#include <gtest/gtest.h>

#include <set>

namespace veldan {
namespace {

TEST(TextColors, PcOrderBecomesCursesOrder) {
  // PC: 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey.
  // curses: 0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white.
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) {
    // The order swaps the blue and red bits and keeps the bright bit: 1 becomes 4, 3 becomes 6, 9
    // becomes 12. With eight colours the bright bit goes, so 12 becomes 4.
    EXPECT_EQ(CursesColor(pc, TextColorDepth::kSixteen), expected[pc]) << pc;
    EXPECT_EQ(CursesColor(pc, TextColorDepth::kEight), expected[pc] & 7) << pc;
  }
}

TEST(TextColors, EveryAttributeGetsAPairWithItsOwnColours) {
  std::set<int> pairs;
  for (int attr = 0; attr < 256; ++attr) {
    CellLook look = LookOf(static_cast<std::uint8_t>(attr), TextColorDepth::kSixteen);
    ASSERT_GE(look.pair, 0);
    ASSERT_LT(look.pair, PairCount(TextColorDepth::kSixteen));
    EXPECT_FALSE(look.bold);
    // Neither -1 is a valid colour, so a value left unset fails the checks.
    int fg = -1, bg = -1;
    PairColors(look.pair, TextColorDepth::kSixteen, fg, bg);
    EXPECT_EQ(fg, attr & 15) << attr;
    EXPECT_EQ(bg, attr >> 4) << attr;
    pairs.insert(look.pair);
  }
  // 256 different pairs mean that no two attributes share one.
  EXPECT_EQ(pairs.size(), 256u);
  // Normal PC text is the terminal's default pair.
  EXPECT_EQ(LookOf(0x07, TextColorDepth::kSixteen).pair, 0);
  EXPECT_EQ(LookOf(0x07, TextColorDepth::kEight).pair, 0);
}

TEST(TextColors, EightColourTerminalsShowBrightAsBold) {
  for (int attr = 0; attr < 256; ++attr) {
    CellLook look = LookOf(static_cast<std::uint8_t>(attr), TextColorDepth::kEight);
    ASSERT_LT(look.pair, 64);
    EXPECT_EQ(look.bold, (attr & 8) != 0) << attr;
    int fg = -1, bg = -1;
    PairColors(look.pair, TextColorDepth::kEight, fg, bg);
    EXPECT_EQ(fg, attr & 7) << attr;
    // The background's bright bit is dropped: 0x9E gives background 1, foreground 6 and bold.
    EXPECT_EQ(bg, (attr >> 4) & 7) << attr;
  }
  // Yellow (14) on an 8-colour terminal: brown made bold.
  EXPECT_EQ(LookOf(0x0E, TextColorDepth::kEight), (CellLook{6 ^ 7, true, false}));
}

TEST(TextColors, MonochromeUsesBoldAndReverse) {
  EXPECT_EQ(LookOf(0x07, TextColorDepth::kNone), (CellLook{0, false, false}));
  EXPECT_EQ(LookOf(0x0F, TextColorDepth::kNone), (CellLook{0, true, false}));
  EXPECT_EQ(LookOf(0x70, TextColorDepth::kNone), (CellLook{0, false, true}));
}

TEST(TextColors, DepthFollowsWhatTheTerminalHas) {
  struct Case {
    bool hasColors;
    int colors, pairs;
    TextColorDepth expected;
  };
  // Sixteen colours need 16 x 16 = 256 pairs and eight need 8 x 8 = 64, so too few pairs lower the
  // depth even when there are colours enough.
  const Case cases[] = {
      {true, 256, 65536, TextColorDepth::kSixteen}, {true, 16, 256, TextColorDepth::kSixteen},
      {true, 256, 64, TextColorDepth::kEight},      {true, 8, 64, TextColorDepth::kEight},
      {true, 8, 32, TextColorDepth::kNone},         {false, 0, 0, TextColorDepth::kNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseTextColorDepth(c.hasColors, c.colors, c.pairs), c.expected)
        << c.colors << " colours, " << c.pairs << " pairs";
  }
}

}  // namespace
}  // namespace veldan
