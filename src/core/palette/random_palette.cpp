#include "core/palette/random_palette.h"

namespace veldan {

std::uint8_t PerturbComponent(Random& random, std::uint16_t degree, std::uint8_t c) {
  const std::int64_t draw = random.Next(2u * degree);
  // The step lies in -(degree - 1)..+degree; wide arithmetic and a floor modulo keep
  // the result in 0..255 even for degrees the callers never pass.
  const std::int64_t value = (std::int64_t{c} + 256 + degree - draw) % 256;
  return static_cast<std::uint8_t>(value < 0 ? value + 256 : value);
}

Palette RandomWalkPalette(Random& random, std::uint16_t degree) {
  auto red = static_cast<std::uint8_t>(random.Next(255));
  auto green = static_cast<std::uint8_t>(random.Next(255));
  auto blue = static_cast<std::uint8_t>(random.Next(255));
  Palette palette{};
  for (PaletteEntry& entry : palette) {
    // The component is drawn first, then its step.
    switch (random.Next(3) + 1) {
      case 1:
        red = PerturbComponent(random, degree, red);
        break;
      case 2:
        green = PerturbComponent(random, degree, green);
        break;
      default:
        blue = PerturbComponent(random, degree, blue);
        break;
    }
    entry = PaletteEntry{blue, green, red, 0};
  }
  return palette;
}

}  // namespace veldan
