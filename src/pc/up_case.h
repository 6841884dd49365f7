#pragma once
// Upper case of the PC, for keys and for file names alike.
#include <cstdint>

namespace veldan {

// a..z become A..Z, every other code unchanged.
constexpr std::uint8_t UpCase(std::uint8_t c) {
  return (c >= 'a' && c <= 'z') ? static_cast<std::uint8_t>(c - 'a' + 'A') : c;
}

}  // namespace veldan
