/*
 * Tables of tokens for the two number parsers, ParseReal and ParseInteger16. Both return an
 * optional, and an empty one means that the token is not a number of that kind. A token must match
 * as a whole: a stray letter or blank at the end rejects it instead of being ignored.
 */
#include "services/number_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace veldan {
namespace {

struct RealCase {
  const char* token;
  std::optional<double> value;
};

class RealTest : public testing::TestWithParam<RealCase> {};

TEST_P(RealTest, ReadsPascalReals) {
  const RealCase& c = GetParam();
  std::optional<double> value = ParseReal(c.token);
  // Stops the case here on a mismatch, since reading the value of an empty optional below would be
  // undefined.
  ASSERT_EQ(value.has_value(), c.value.has_value()) << c.token;
  if (c.value) {
    EXPECT_DOUBLE_EQ(*value, *c.value) << c.token;
  }
}

constexpr double kInf = std::numeric_limits<double>::infinity();

// Digits may be left out on one side of the point but not on both, and an exponent needs a digit.
// A zero mantissa stays 0.0 however large the exponent. The words inf and nan and hexadecimal
// floats, which the C library's strtod would take, are refused.
INSTANTIATE_TEST_SUITE_P(
    Table, RealTest,
    testing::Values(
        RealCase{"1", 1.0}, RealCase{"1.5", 1.5}, RealCase{"-1", -1.0}, RealCase{"+2.5", 2.5},
        RealCase{"0", 0.0}, RealCase{"007.25", 7.25}, RealCase{".5", 0.5}, RealCase{"5.", 5.0},
        RealCase{"-.5", -0.5}, RealCase{"1e0", 1.0}, RealCase{"15E-1", 1.5},
        RealCase{"1.5e+1", 15.0}, RealCase{"2E3", 2000.0},
        // Beyond the range of a double: an infinity or zero, never an error.
        RealCase{"1e999", kInf}, RealCase{"-1e999", -kInf}, RealCase{"1e-999", 0.0},
        RealCase{"1e99999999999999999999", kInf}, RealCase{"0.0000000000000000000000e99999", 0.0},
        // Not numbers.
        RealCase{"", std::nullopt}, RealCase{"abc", std::nullopt}, RealCase{"1.5x", std::nullopt},
        RealCase{"1,5", std::nullopt}, RealCase{".", std::nullopt}, RealCase{"-", std::nullopt},
        RealCase{"+-1", std::nullopt}, RealCase{"1e", std::nullopt}, RealCase{"1e+", std::nullopt},
        RealCase{"e5", std::nullopt}, RealCase{"1.2.3", std::nullopt},
        RealCase{"inf", std::nullopt}, RealCase{"nan", std::nullopt},
        RealCase{"0x1p3", std::nullopt}, RealCase{"1 ", std::nullopt}));

// The expected value is an int, wider than the 16-bit result it is compared with.
struct WholeCase {
  const char* token;
  std::optional<int> value;
};

class WholeTest : public testing::TestWithParam<WholeCase> {};

TEST_P(WholeTest, ReadsSigned16BitWholeNumbers) {
  const WholeCase& c = GetParam();
  std::optional<std::int16_t> value = ParseInteger16(c.token);
  ASSERT_EQ(value.has_value(), c.value.has_value()) << c.token;
  if (c.value) {
    EXPECT_EQ(*value, *c.value) << c.token;
  }
}

// Unlike reals, whole numbers out of range are refused, not clamped or wrapped: 32767 passes and
// 32768 gives nothing. Length alone cannot decide this, since 000000000032767 has 15 digits and is
// still valid.
INSTANTIATE_TEST_SUITE_P(
    Table, WholeTest,
    testing::Values(WholeCase{"50", 50}, WholeCase{"+50", 50}, WholeCase{"-7", -7},
                    WholeCase{"0", 0}, WholeCase{"-0", 0}, WholeCase{"0000123", 123},
                    WholeCase{"32767", 32767}, WholeCase{"-32768", -32768},
                    WholeCase{"000000000032767", 32767},
                    // Outside the 16-bit range.
                    WholeCase{"32768", std::nullopt}, WholeCase{"-32769", std::nullopt},
                    WholeCase{"99999", std::nullopt}, WholeCase{"100000", std::nullopt},
                    WholeCase{"99999999999999999999999", std::nullopt},
                    // Not whole numbers.
                    WholeCase{"", std::nullopt}, WholeCase{"-", std::nullopt},
                    WholeCase{"1.5", std::nullopt}, WholeCase{"1e2", std::nullopt},
                    WholeCase{"12a", std::nullopt}, WholeCase{"abc", std::nullopt},
                    WholeCase{"$1F", std::nullopt}, WholeCase{"--1", std::nullopt}));

}  // namespace
}  // namespace veldan
