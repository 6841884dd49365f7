#include "screens/hidden/caption.h"

#include "core/stereo/caption_and_marks.h"
#include "core/stereo/caption_layout.h"

namespace veldan {
namespace {

int CaptionTopOf(const Program& program) {
  return CaptionTop(program.inputHeaders.info.biHeight);
}

}  // namespace

void DrawCaption(Program& program) {
  DrawCaptionText(program.graphics, CaptionTopOf(program), CaptionSize(program.state.videoMode),
                  kCaptionText);
}

CaptionRows CaptionRowsOf(const Program& program) {
  // Graphics start justifies text to the top, and nothing in the run changes that.
  const int top = CaptionTopOf(program);
  return CaptionRows{top, top + program.graphics.TextHeight(kCaptionText) - 1};
}

}  // namespace veldan
