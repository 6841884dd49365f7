#pragma once
// Colours: the palette's 6-bit components, the 8-bit ones of files and displays, and
// the one way the first become the second, so that every file and every presenter
// shows the colours the screen shows.
#include <cstdint>

namespace veldan {

struct Rgb6 {
  std::uint8_t red = 0;  // each 0..63
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const Rgb6&) const = default;
};

struct Rgb8 {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const Rgb8&) const = default;
};

// The 8-bit value of a 6-bit component: the top bits repeat into the low ones, so 0 stays
// black and 63 is full (255), not 252. Bits above the sixth are ignored.
constexpr std::uint8_t Widen6(std::uint8_t six) {
  six &= 63;
  return static_cast<std::uint8_t>((six << 2) | (six >> 4));
}

constexpr Rgb8 Widen6(Rgb6 c) {
  return Rgb8{Widen6(c.red), Widen6(c.green), Widen6(c.blue)};
}

}  // namespace veldan
