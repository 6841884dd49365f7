// The 8x8 font: every printable character drawn, distinct, spaced, and the box
// characters joining their neighbours.
#include "pc/font8x8.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

namespace veldan::test {
namespace {

std::array<std::uint8_t, 8> Rows(std::uint8_t code) {
  const auto glyph = Glyph8x8(code);
  std::array<std::uint8_t, 8> rows{};
  std::copy(glyph.begin(), glyph.end(), rows.begin());
  return rows;
}

bool Lit(std::uint8_t code, int column, int row) {
  return (Glyph8x8(code)[static_cast<std::size_t>(row)] & (0x80 >> column)) != 0;
}

TEST(Font8x8Test, PrintableCharactersAreDrawnAndAllDiffer) {
  std::map<std::array<std::uint8_t, 8>, int> seen;
  for (int code = 33; code <= 126; ++code) {
    const auto rows = Rows(static_cast<std::uint8_t>(code));
    int lit = 0;
    for (std::uint8_t r : rows) lit += __builtin_popcount(r);
    EXPECT_GE(lit, 2) << "character " << static_cast<char>(code);
    const auto [it, fresh] = seen.emplace(rows, code);
    EXPECT_TRUE(fresh) << static_cast<char>(code) << " looks like "
                       << static_cast<char>(it->second);
  }
  EXPECT_EQ(Rows(' '), (std::array<std::uint8_t, 8>{}));
  for (int code : {0, 7, 31, 127})
    EXPECT_EQ(Rows(static_cast<std::uint8_t>(code)), (std::array<std::uint8_t, 8>{}));
}

TEST(Font8x8Test, LettersAndDigitsLeaveAGapToTheNextCharacterAndLine) {
  const std::string text =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefhiklmnorstuvwxz0123456789";  // no descenders
  for (char c : text) {
    const auto code = static_cast<std::uint8_t>(c);
    for (int row = 0; row < 8; ++row) EXPECT_FALSE(Lit(code, 7, row)) << c << " row " << row;
    for (int column = 0; column < 8; ++column) EXPECT_FALSE(Lit(code, column, 7)) << c;
  }
  // Descenders reach the last row; capitals stand on row 6.
  for (char c : std::string("gjpqy")) {
    bool reaches = false;
    for (int column = 0; column < 8; ++column)
      reaches |= Lit(static_cast<std::uint8_t>(c), column, 7);
    EXPECT_TRUE(reaches) << c;
  }
  for (char c : std::string("EHLZ")) {
    bool onBaseline = false;
    for (int column = 0; column < 8; ++column)
      onBaseline |= Lit(static_cast<std::uint8_t>(c), column, 6);
    EXPECT_TRUE(onBaseline) << c;
  }
}

TEST(Font8x8Test, BoxCharactersMeetAtTheCellEdges) {
  struct Case {
    std::uint8_t code;
    std::string top, bottom, left, right;  // lit pixels on each edge, as columns/rows
  };
  // On an edge the lines of a box character sit at 3 (single) or 2 and 4 (double).
  const Case cases[] = {
      {179, "3", "3", "", ""},        // vertical
      {196, "", "", "3", "3"},        // horizontal
      {197, "3", "3", "3", "3"},      // cross
      {186, "24", "24", "", ""},      // double vertical
      {205, "", "", "24", "24"},      // double horizontal
      {201, "", "24", "", "24"},      // double corner at the top left
      {206, "24", "24", "24", "24"},  // double cross
      {216, "3", "3", "24", "24"},    // single vertical through double horizontal
      {215, "24", "24", "3", "3"},    // double vertical through single horizontal
      {213, "", "3", "", "24"},       // single down, double right
      {218, "", "3", "", "3"},        // single corner
  };
  for (const Case& c : cases) {
    std::string top, bottom, left, right;
    for (int i = 0; i < 8; ++i) {
      if (Lit(c.code, i, 0)) top += static_cast<char>('0' + i);
      if (Lit(c.code, i, 7)) bottom += static_cast<char>('0' + i);
      if (Lit(c.code, 0, i)) left += static_cast<char>('0' + i);
      if (Lit(c.code, 7, i)) right += static_cast<char>('0' + i);
    }
    EXPECT_EQ(top, c.top) << int{c.code};
    EXPECT_EQ(bottom, c.bottom) << int{c.code};
    EXPECT_EQ(left, c.left) << int{c.code};
    EXPECT_EQ(right, c.right) << int{c.code};
  }
}

TEST(Font8x8Test, DoubleCornerTurnsWithBothLines) {
  // The top-left double corner: the outer line round at row and column 2, the
  // inner one at 4, nothing in the middle line.
  const std::array<std::uint8_t, 8> expected = {0x00, 0x00, 0x3F, 0x20, 0x2F, 0x28, 0x28, 0x28};
  EXPECT_EQ(Rows(201), expected);
}

TEST(Font8x8Test, SingleLineJoinsTheDoubleOnesItMeets) {
  // Double vertical with a single arm to the left stops at the left double line.
  const std::array<std::uint8_t, 8> expected = {0x28, 0x28, 0x28, 0xE8, 0x28, 0x28, 0x28, 0x28};
  EXPECT_EQ(Rows(182), expected);
}

}  // namespace
}  // namespace veldan::test
