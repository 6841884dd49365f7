/*
 * Draws the caption and the guide marks through the device, leaving the colours and styles it sets
 * in force for later drawing.
 */
#include "core/stereo/caption_and_marks.h"

#include "core/stereo/caption_layout.h"

namespace veldan {
namespace {

constexpr int kSolidFill = 1;
constexpr int kGuideColor = 15;

}  // namespace

void DrawCaptionText(GraphicsDevice& graphics, int top, int size, std::string_view text) {
  graphics.SetColor(kCaptionColor);
  if (size > 0) graphics.SetTextStyle(0, 0, size);
  graphics.OutTextXY(0, top, text);
}

GuideMarks PlaceGuideMarks(int centerX, int halfRepeat, int pictureHeight) {
  // Height 480, centre 320 and half repeat 40 give radius 24 and marks at 280 and 360.
  return GuideMarks{pictureHeight / 20, centerX - halfRepeat, centerX + halfRepeat};
}

void DrawGuideMark(GraphicsDevice& graphics, int x, int radius) {
  graphics.SetFillStyle(kSolidFill, kGuideColor);
  // 80 to 100 degrees is a wedge of 20 about the vertical.
  graphics.PieSlice(x, radius, 80, 100, radius);
}

void DrawGuideMarks(GraphicsDevice& graphics, const GuideMarks& marks) {
  DrawGuideMark(graphics, marks.rightX, marks.radius);
  DrawGuideMark(graphics, marks.leftX, marks.radius);
}

}  // namespace veldan
