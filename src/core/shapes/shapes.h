#pragma once
// The standard depth-map shapes, each drawn over the whole screen in depth values.
#include <string_view>

#include "core/graphics/graphics_device.h"
#include "core/random.h"

namespace veldan {

// Each expects a cleared screen and thick (3-pixel) outlines already set.
void DrawDoughnut(GraphicsDevice& graphics);
void DrawSphere(GraphicsDevice& graphics);
void DrawPyramid(GraphicsDevice& graphics);
void DrawWaves(GraphicsDevice& graphics);
void DrawColumns(GraphicsDevice& graphics, Random& random);
void DrawTestPattern(GraphicsDevice& graphics);
// The message at depth 10, centred on the screen, in the 8x8 font at size maxX div 64.
void DrawMessage(GraphicsDevice& graphics, std::string_view text);
// The same at text size `size` (1..).
void DrawMessage(GraphicsDevice& graphics, std::string_view text, int size);
// Whether DrawMessage would cut `text` at the screen's left and right edges.
bool MessageIsCut(const GraphicsDevice& graphics, std::string_view text);

}  // namespace veldan
