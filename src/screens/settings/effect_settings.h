#pragma once
// The editors of the four effect settings.
#include "services/program.h"

namespace veldan {

void EditZScale(Program& program);
void EditRepeatScale(Program& program);
void EditSymmetry(Program& program);
void EditHideType(Program& program);

}  // namespace veldan
