#pragma once
// The program's own text written as terminal characters over a picture in block
// symbols, where 8x8 glyphs come out smaller than a cell and cannot be read.
#include <string>

#include "pc/framebuffer.h"
#include "platform/terminal/frame_image.h"

namespace veldan {

// The frame's text layer over a symbol picture of `canvas` cells at the top left. Each
// string goes on the row of its middle, its left end, middle or right end where the
// program placed it, in the nearest colour to its own, on the commonest other colour of
// the pixels in its box; every cell its box covers takes that background. A string whose
// characters stand two cells tall or more is left to the symbols, which show it; so is
// one that would fall on cells an earlier string has (the earlier was drawn first and is
// kept whole), and one whose box holds no colour but its own.
std::string TextOverlay(const Framebuffer& frame, CanvasSize canvas, const ImageTarget& target);

}  // namespace veldan
