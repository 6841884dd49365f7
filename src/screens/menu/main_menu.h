#pragma once
// One pass of the main menu: draw it, read one key, carry out that one command.
#include "services/program.h"

namespace veldan {

void MainMenu(Program& program);
// 'I', 'P', 'O' or 'C'.
char AskFileKind(Program& program);
// Yellow text, then white again.
void WriteHighlighted(Program& program, std::string_view text);
void ShowOutputNotCreated(Program& program);

}  // namespace veldan
