#include "screens/menu/run_to_end.h"

#include "pc/program_exit.h"
#include "screens/menu/run_program.h"

namespace veldan {

RunEnd RunToEnd(Program& program, VirtualPc& pc) {
  try {
    return RunEnd{RunProgram(program), {}};
  } catch (const ProgramExit& exit) {
    program.graphics.CloseGraph();
    if (!exit.message.empty()) {
      // On a line of its own, not glued to a prompt the cursor was waiting behind.
      if (pc.text.CursorColumn() != 0) pc.text.NewLine();
      pc.text.Write(exit.message + "\r\n");
    }
    return RunEnd{exit.code, exit.message};
  }
}

}  // namespace veldan
