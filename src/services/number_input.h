#pragma once
// Numbers typed at the settings prompts, read the way the old runtime read them.
#include <cstdint>
#include <optional>
#include <string_view>

namespace veldan {

// A real as Pascal wrote one: an optional sign, digits with an optional decimal
// point (".5" and "5." too), an optional exponent ("1e-1", "2E+0"). Nothing else
// may follow. Very large exponents give an infinity of the right sign.
std::optional<double> ParseReal(std::string_view token);

// A whole number with an optional sign that fits signed 16 bits; nothing when the
// token is no whole number or lies outside -32768..32767.
std::optional<std::int16_t> ParseInteger16(std::string_view token);

}  // namespace veldan
