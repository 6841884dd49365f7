#include "screens/hidden/caption.h"

#include <cmath>

namespace veldan {
namespace {

constexpr int kCaptionColor = 100;
constexpr char kCaption[] = " VELDAN v" VELDAN_SHOWN_VERSION;

// Text size of the caption in each video mode; 0 leaves the style as it was.
int CaptionSize(int videoMode) {
  switch (videoMode) {
    case 0:
      return 2;
    case 1:
    case 2:
    case 3:
    case 5:
      return 4;
    case 4:
    case 6:
      return 5;
    default:
      return 0;
  }
}

// Placed by the picture's height, not the screen's; a half goes to the even row.
int CaptionTop(const Program& program) {
  return static_cast<int>(std::nearbyint(program.inputHeaders.info.biHeight * 0.91));
}

}  // namespace

void DrawCaption(Program& program) {
  GraphicsDevice& graphics = program.graphics;
  graphics.SetColor(kCaptionColor);
  const int size = CaptionSize(program.state.videoMode);
  if (size > 0) graphics.SetTextStyle(0, 0, size);
  graphics.OutTextXY(0, CaptionTop(program), kCaption);
}

CaptionRows CaptionRowsOf(const Program& program) {
  // Graphics start justifies text to the top, and nothing in the run changes that.
  const int top = CaptionTop(program);
  return CaptionRows{top, top + program.graphics.TextHeight(kCaption) - 1};
}

}  // namespace veldan
