#include "services/number_input.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <string>
#include <system_error>

namespace veldan {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::size_t SkipDigits(std::string_view text, std::size_t at) {
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at;
}

// The power of ten of the first significant digit of a well-formed unsigned real:
// above 0 the number is too large for a double, below it too small.
long LeadingExponent(std::string_view number) {
  constexpr long kCap = 1000000;  // far beyond any double; keeps the sums small
  std::size_t mantissaEnd = number.find_first_of("eE");
  std::string_view mantissa = number.substr(0, mantissaEnd);
  long exponent = 0;
  if (mantissaEnd != std::string_view::npos) {
    std::size_t at = mantissaEnd + 1;
    bool negative = number[at] == '-';
    if (number[at] == '+' || number[at] == '-') ++at;
    for (; at < number.size(); ++at) exponent = std::min(kCap, exponent * 10 + (number[at] - '0'));
    if (negative) exponent = -exponent;
  }
  std::size_t point = mantissa.find('.');
  long integerDigits = static_cast<long>(point == std::string_view::npos ? mantissa.size() : point);
  long position = 0;  // index of a digit counted from the first one, the point left out
  for (char c : mantissa) {
    if (c == '.') continue;
    if (c != '0') return integerDigits - 1 - position + exponent;
    ++position;
  }
  return 0;
}

// The browser build's C++ library (libc++ 13) has no from_chars for doubles: there the
// C library reads the token, which has been checked to be a plain decimal number.
std::from_chars_result FromChars(std::string_view number, double& value) {
#if defined(__cpp_lib_to_chars)
  return std::from_chars(number.data(), number.data() + number.size(), value);
#else
  const std::string text(number);
  char* end = nullptr;
  errno = 0;
  value = std::strtod(text.c_str(), &end);
  const std::errc error = errno == ERANGE ? std::errc::result_out_of_range : std::errc();
  return {number.data() + (end - text.c_str()), error};
#endif
}

}  // namespace

std::optional<double> ParseReal(std::string_view token) {
  // Checked by hand first: from_chars alone would take "inf", "nan" and hex
  // floats, and strtod would follow the locale's decimal point.
  std::size_t at = 0;
  bool negative = false;
  if (at < token.size() && (token[at] == '+' || token[at] == '-')) {
    negative = token[at] == '-';
    ++at;
  }
  std::size_t intEnd = SkipDigits(token, at);
  std::size_t mantissaEnd = intEnd;
  bool hasDigits = intEnd > at;
  if (mantissaEnd < token.size() && token[mantissaEnd] == '.') {
    std::size_t fracEnd = SkipDigits(token, mantissaEnd + 1);
    hasDigits = hasDigits || fracEnd > mantissaEnd + 1;
    mantissaEnd = fracEnd;
  }
  if (!hasDigits) return std::nullopt;
  std::size_t end = mantissaEnd;
  if (end < token.size() && (token[end] == 'e' || token[end] == 'E')) {
    std::size_t expAt = end + 1;
    if (expAt < token.size() && (token[expAt] == '+' || token[expAt] == '-')) ++expAt;
    std::size_t expEnd = SkipDigits(token, expAt);
    if (expEnd == expAt) return std::nullopt;
    end = expEnd;
  }
  if (end != token.size()) return std::nullopt;

  // from_chars takes no leading '+'; the sign is applied afterwards.
  std::string_view number = token.substr(at);
  double value = 0.0;
  auto [ptr, error] = FromChars(number, value);
  if (error == std::errc::result_out_of_range) {
    value = LeadingExponent(number) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (error != std::errc() || ptr != number.data() + number.size()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

std::optional<std::int16_t> ParseInteger16(std::string_view token) {
  std::size_t at = 0;
  bool negative = false;
  if (at < token.size() && (token[at] == '+' || token[at] == '-')) {
    negative = token[at] == '-';
    ++at;
  }
  std::string_view digits = token.substr(at);
  if (digits.empty() || SkipDigits(digits, 0) != digits.size()) return std::nullopt;
  // Leading zeros are allowed; anything with more significant digits is out of range.
  std::size_t first = digits.find_first_not_of('0');
  if (first == std::string_view::npos) return std::int16_t{0};
  digits = digits.substr(first);
  if (digits.size() > 5) return std::nullopt;
  std::int32_t magnitude = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  std::int32_t value = negative ? -magnitude : magnitude;
  if (value < std::numeric_limits<std::int16_t>::min() ||
      value > std::numeric_limits<std::int16_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int16_t>(value);
}

}  // namespace veldan
