#include "screens/hidden/guide_marks.h"

namespace veldan {
namespace {

constexpr int kSolidFill = 1;
constexpr int kGuideColor = 15;

}  // namespace

void DrawGuideMarks(GraphicsDevice& graphics, const GuideMarkPlace& place) {
  graphics.SetFillStyle(kSolidFill, kGuideColor);
  // Two narrow wedges one repeat apart whose arcs reach toward the top edge.
  const int radius = place.pictureHeight / 20;
  graphics.PieSlice(place.centerX + place.halfRepeat, radius, 80, 100, radius);
  graphics.PieSlice(place.centerX - place.halfRepeat, radius, 80, 100, radius);
}

}  // namespace veldan
