// Numbers of six decimals in a message are cut to the digits that count; any other
// number, and the text around, stays as it is.
#include "render/plain_numbers.h"

#include <gtest/gtest.h>

namespace veldan::test {
namespace {

TEST(PlainNumbers, CutsSixDecimalsAndLeavesEverythingElse) {
  const struct {
    const char* text;
    const char* plain;
  } cases[] = {
      {"Value 2.5 not in range 0.000000 to 2.000000", "Value 2.5 not in range 0 to 2"},
      {"-0.250000 .. 10.125000.", "-0.25 .. 10.125."},
      {"1.000001 and 16.100000", "1.000001 and 16.1"},
      // Not six decimals, or not a number: left alone.
      {"1.9.0 0.0000001 2.00000 .000000 x.000000", "1.9.0 0.0000001 2.00000 .000000 x.000000"},
      {"ends 3.000000", "ends 3"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(PlainNumbers(c.text), c.plain) << c.text;
}

}  // namespace
}  // namespace veldan::test
