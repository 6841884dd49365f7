#include "shell/run_program.h"

#include "shell/main_menu.h"
#include "shell/startup.h"
#include "shell/whole_key.h"

namespace veldan {

namespace {
// A program that cannot run must not report success.
constexpr int kMissingDriverExit = 1;
}  // namespace

int RunProgram(Program& program) {
  ShowTitleScreen(program);
  ReadWholeKey(program.console);
  if (!StartUp(program)) return kMissingDriverExit;
  program.state.quitRequested = false;
  while (!program.state.quitRequested) MainMenu(program);
  ShowTitleScreen(program);
  program.console.WriteLine("Back in the System...");
  return 0;
}

}  // namespace veldan
