#pragma once
// The program's own 8x8 bitmap font, used for graphics text and for the text
// screen of the window presenter.
#include <cstdint>
#include <span>

namespace veldan {

// The glyph of character `code` (PC code page): eight rows from top to bottom,
// the most significant bit of a row being its leftmost pixel. Codes without a
// drawing are blank.
std::span<const std::uint8_t, 8> Glyph8x8(std::uint8_t code);

}  // namespace veldan
