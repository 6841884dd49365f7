#pragma once
// The main operation: the hidden image on the screen and in the output BMP.
#include <string>

#include "services/program.h"

namespace veldan {

void RenderHiddenImage(Program& program, std::string inputName, std::string patternName,
                       std::string outputName);
void DrawCaption(Program& program);

// The screen rows DrawCaption draws on, first to last; valid once DrawCaption has set
// the caption's text style.
struct CaptionRows {
  int first = 0;
  int last = -1;
  bool Holds(int y) const { return y >= first && y <= last; }
};
CaptionRows CaptionRowsOf(const Program& program);
void DrawGuideMarks(Program& program);

}  // namespace veldan
