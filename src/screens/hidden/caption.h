#pragma once
// The caption the generation run writes over the bottom of the hidden image.
#include "services/program.h"

namespace veldan {

void DrawCaption(Program& program);

// The screen rows DrawCaption draws on, first to last; valid once DrawCaption has set
// the caption's text style.
struct CaptionRows {
  int first = 0;
  int last = -1;
  bool Holds(int y) const { return y >= first && y <= last; }
};
CaptionRows CaptionRowsOf(const Program& program);

}  // namespace veldan
