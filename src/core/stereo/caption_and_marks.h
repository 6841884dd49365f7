#pragma once
// What is drawn over a hidden image, drawn the one way for both the program's screen and
// the renderer's files: the caption and the two guide marks, with the program's
// primitives on whatever screen the caller gives.
#include <string_view>

#include "core/graphics/graphics_device.h"

namespace veldan {

// The caption `text` in the caption's colour from column 0 of screen row `top`, in text
// size `size` (0 leaves the size as it was). The text justification is the caller's.
void DrawCaptionText(GraphicsDevice& graphics, int top, int size, std::string_view text);

// The two marks that help the eyes find the depth: about the picture's centre, half a
// repeat either way, sized by the picture's height.
struct GuideMarks {
  int radius = 0;  // also the row of their points
  int leftX = 0;
  int rightX = 0;
};
GuideMarks PlaceGuideMarks(int centerX, int halfRepeat, int pictureHeight);

// One mark: a narrow wedge with its point at (x, radius) and its arc toward the top edge,
// filled in the marks' colour and outlined in the drawing colour. Its pixels lie within
// columns x - radius - 2 .. x + radius + 2 and rows 0 .. radius + 2.
void DrawGuideMark(GraphicsDevice& graphics, int x, int radius);

// Both marks, the right one first.
void DrawGuideMarks(GraphicsDevice& graphics, const GuideMarks& marks);

}  // namespace veldan
