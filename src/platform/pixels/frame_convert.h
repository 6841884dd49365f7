#pragma once
// The graphics screen turned into 32-bit ARGB pixels (the window's texture, the page's canvas).
#include <array>
#include <cstdint>
#include <span>

#include "pc/framebuffer.h"

namespace veldan {

using ArgbPalette = std::array<std::uint32_t, 256>;

constexpr std::uint32_t Argb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return 0xFF000000u | (std::uint32_t{red} << 16) | (std::uint32_t{green} << 8) | blue;
}

// The display palette as opaque ARGB values.
ArgbPalette ToArgbPalette(const std::array<Rgb6, 256>& palette);

// Writes every pixel of `frame` through its palette into `dest`, whose rows are
// `pitchPixels` apart; `dest` must hold Height() rows of at least Width() pixels.
void ConvertFrame(const Framebuffer& frame, std::span<std::uint32_t> dest, int pitchPixels);

}  // namespace veldan
