#include "screens/hidden/render_hidden_image.h"

namespace veldan {
namespace {

constexpr int kSolidFill = 1;
constexpr int kGuideColor = 15;

}  // namespace

void DrawGuideMarks(Program& program) {
  GraphicsDevice& graphics = program.graphics;
  graphics.SetFillStyle(kSolidFill, kGuideColor);
  // Two narrow wedges one repeat apart whose arcs reach toward the top edge.
  const int radius = program.inputHeaders.info.biHeight / 20;
  const int centerX = program.hiddenWork.centerX;
  const int halfRepeat = program.hiddenWork.halfRepeat;
  graphics.PieSlice(centerX + halfRepeat, radius, 80, 100, radius);
  graphics.PieSlice(centerX - halfRepeat, radius, 80, 100, radius);
}

}  // namespace veldan
