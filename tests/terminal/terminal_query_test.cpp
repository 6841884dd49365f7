#include "platform/terminal/terminal_query.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace veldan
