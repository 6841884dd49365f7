#pragma once
// The 80x25 text screen drawn as pixels: the 8x8 font, every row doubled (window, page,
// headless snapshots).
#include <cstdint>
#include <span>

#include "pc/text_screen.h"

namespace veldan {

inline constexpr int kCellWidthPx = 8;
inline constexpr int kCellHeightPx = 16;  // 8 font rows, each shown twice
inline constexpr int kTextWidthPx = TextScreen::kColumns * kCellWidthPx;  // 640
inline constexpr int kTextHeightPx = TextScreen::kRows * kCellHeightPx;   // 400

// ARGB of text colour 0..15 in the PC's order (standard VGA text palette).
std::uint32_t TextColorArgb(int color);

// Draws every cell of `screen` into `dest` (640x400, rows `pitchPixels` apart):
// the glyph in the cell's foreground, the rest in its background. With
// `showCursor` the cursor cell gets an underline (its last font row, doubled) in
// its foreground colour, as the PC's text cursor looked.
void RenderTextScreen(const TextScreen& screen, bool showCursor, std::span<std::uint32_t> dest,
                      int pitchPixels);

}  // namespace veldan
