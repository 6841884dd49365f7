/*
 * Tells a generated pattern's name from a file name by its prefix, then hands the rest of the text
 * to the parser for that kind. Once a prefix matches, a bad value throws instead of falling back
 * to a file name.
 */
#include "core/patterns/generated_pattern.h"

#include <charconv>
#include <string>

namespace veldan {
namespace {

GeneratedPattern Noise(std::string_view value) {
  GeneratedPattern p;
  const std::size_t comma = value.find(',');
  // With no comma, find gives npos and the name is the whole value. Only the first comma splits,
  // so "pink,grey,grey" is refused.
  const std::string_view name = value.substr(0, comma);
  if (comma != std::string_view::npos) {
    if (value.substr(comma + 1) != "grey" && value.substr(comma + 1) != "gray") {
      throw std::invalid_argument("noise=KIND takes ,grey after it, not ," +
                                  std::string(value.substr(comma + 1)));
    }
    p.grey = true;
  }
  if (name == "white") {
    p.noise = NoiseColour::kWhite;
  } else if (name == "pink") {
    p.noise = NoiseColour::kPink;
  } else if (name == "brown") {
    p.noise = NoiseColour::kBrown;
  } else {
    throw std::invalid_argument("noise= takes white, pink or brown, not " + std::string(name));
  }
  return p;
}

GeneratedPattern Dots(std::string_view value) {
  GeneratedPattern p;
  p.kind = GeneratedPattern::Kind::kDots;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), p.colours);
  // from_chars stops at the first character that is no digit, so the end is checked too: "12x" is
  // refused.
  if (error != std::errc() || end != value.data() + value.size() || p.colours < 2 ||
      p.colours > 256) {
    throw std::invalid_argument("dots=N takes 2..256 colours, not " + std::string(value));
  }
  return p;
}

}  // namespace

std::optional<GeneratedPattern> ParseGeneratedPattern(std::string_view text) {
  if (text.rfind("noise=", 0) == 0) return Noise(text.substr(6));
  if (text.rfind("dots=", 0) == 0) return Dots(text.substr(5));
  return std::nullopt;
}

}  // namespace veldan
