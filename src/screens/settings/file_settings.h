#pragma once
// The editors of the four file names, with their file lists.
#include <string_view>

#include "services/program.h"

namespace veldan {

void ListFiles(Program& program, std::string_view mask);
void EditInputName(Program& program);
void EditPatternName(Program& program);
void EditOutputName(Program& program);
void EditColorMapName(Program& program);

}  // namespace veldan
