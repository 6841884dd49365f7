/*
 * Copies a message character by character, shortening only fractions of exactly six digits that
 * follow a digit.
 */
#include "render/plain_numbers.h"

#include <cctype>
#include <cstddef>

namespace veldan {
namespace {

constexpr std::size_t kDecimals = 6;

bool IsDigit(char c) {
  // isdigit is undefined for negative values, which a plain char may hold.
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Whether text[dot] is the point of a number with exactly six decimals.
bool SixDecimalsAt(const std::string& text, std::size_t dot) {
  if (dot == 0 || dot + kDecimals >= text.size() || !IsDigit(text[dot - 1])) return false;
  for (std::size_t i = dot + 1; i <= dot + kDecimals; ++i) {
    if (!IsDigit(text[i])) return false;
  }
  const std::size_t after = dot + kDecimals + 1;
  // A seventh digit means another format, so 0.1234567 stays whole.
  return after == text.size() || !IsDigit(text[after]);
}

}  // namespace

std::string PlainNumbers(const std::string& text) {
  std::string plain;
  plain.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '.' || !SixDecimalsAt(text, i)) {
      plain += text[i++];
      continue;
    }
    std::string decimals = text.substr(i + 1, kDecimals);
    while (!decimals.empty() && decimals.back() == '0') decimals.pop_back();
    // The point goes when no decimals remain: 2.000000 gives 2, 0.500000 gives 0.5.
    if (!decimals.empty()) plain += '.' + decimals;
    i += kDecimals + 1;
  }
  return plain;
}

}  // namespace veldan
