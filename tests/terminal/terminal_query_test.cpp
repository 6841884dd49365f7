#include "platform/terminal/terminal_query.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace veldan {
namespace {

TEST(TerminalQuery, SixelIsAttributeFourOfTheDa1Answer) {
  const std::pair<const char*, bool> cases[] = {
      {"\x1b[?63;1;2;4;6;9;15;22c", true},  // xterm as a VT340
      {"\x1b[?62;4c", true},                // last in the list
      {"\x1b[?1;2c", false},                // tmux
      {"\x1b[?65;1;9c", false},             // a VT525-class terminal without sixels
      {"\x1b[?4;2c", false},                // class 4 (VT132) is no sixel attribute
      {"\x1b[?62;14c", false},              // 14 is not 4
      {"\x1b[?62;1;4", false},              // cut off
      {"x\x1b[?62;4c", true},               // a typed key before the answer
      {"", false},
  };
  for (const auto& [reply, expected] : cases) {
    EXPECT_EQ(Da1ReplyHasSixel(reply), expected) << std::string(reply).substr(1);
  }
}

TEST(TerminalQuery, CellSizeFromTheAnswers) {
  struct Case {
    const char* replies;
    std::optional<CellPixels> expected;
  };
  const Case cases[] = {
      {"\x1b[6;13;6t\x1b[4;520;600t\x1b[?63;4c", CellPixels{6, 13}},  // the cell itself first
      {"\x1b[4;760;1000t\x1b[?63;4c", CellPixels{10, 19}},  // only the area: 100 x 40 cells
      {"\x1b[?1;2c", std::nullopt},                         // neither (tmux)
      {"\x1b[6;0;6t\x1b[?1;2c", std::nullopt},              // no size is no answer
      {"\x1b[6;13t\x1b[4;20;30t", std::nullopt},            // one number short; too small
      {"\x1b[6;13;6\x1b[6;18;9t", CellPixels{9, 18}},       // the cut-off one is passed over
      {"\x1b[6;99999999;6t", std::nullopt},                 // absurd numbers are no answer
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CellSizeFromReplies(c.replies, 100, 40), c.expected)
        << std::string(c.replies).substr(1);
  }
  EXPECT_EQ(CellSizeFromReplies("\x1b[4;760;1000t", 0, 0), std::nullopt);
}

}  // namespace
}  // namespace veldan
