#pragma once
// The program's texts the window draws itself, at its own resolution, while the program
// waits for a key. The picture is scaled up into the window, so a text the picture shows
// cut (a colour-map cell's last line, under the next cell or at the screen's bottom edge)
// can be shown whole in the rows it still has there (and the blank rows just above): the
// 8x8 font at as many window pixels as those rows hold. Whole texts are left to the picture, which
// shows them as they are.
#include <cstdint>
#include <string>
#include <vector>

#include "pc/framebuffer.h"
#include "platform/window/screen_fit.h"

namespace veldan {

struct WindowText {
  std::string text;  // code-page bytes, one 8x8 glyph each
  ScreenRect paper;  // the window pixels of the rows the picture still shows of it
  int left = 0;      // the glyphs' top left corner in the window
  int top = 0;
  int pixel = 1;                 // window pixels per font pixel, each way
  std::uint32_t ink = 0;         // ARGB of the glyphs
  std::uint32_t paperColor = 0;  // ARGB of the paper: the commonest other colour there
};

// The window column where screen column x begins when the screen is drawn into
// `picture`, and the same for rows: screen pixels x..x1-1 cover WindowX(x)..WindowX(x1)-1.
std::int64_t WindowX(std::int64_t x, int screenWidth, const ScreenRect& picture);
std::int64_t WindowY(std::int64_t y, int screenHeight, const ScreenRect& picture);

// The texts of `frame` that a later drawing or the screen's top or bottom edge cuts and
// whose lit rows fit whole, at one window pixel per font pixel or more, in the window
// rows their shown part covers when the frame is drawn into `picture`, with the rows just
// above it that show nothing but its paper. Each text's lit pixels stay inside those
// rows, so no two of them, and none of them and a whole text's lit pixels, share a
// window pixel.
std::vector<WindowText> PlaceWindowTexts(const Framebuffer& frame, const ScreenRect& picture);

// The lit pixels of `text`'s glyphs as window rectangles, `pixel` on a side.
std::vector<ScreenRect> GlyphRects(const WindowText& text);

}  // namespace veldan
