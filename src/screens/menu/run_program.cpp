/*
 * Shows the title, waits for a key, runs start-up and then repeats menu passes until quitRequested
 * is set.
 */
#include "screens/menu/run_program.h"

#include "pc/exit_codes.h"
#include "screens/menu/main_menu.h"
#include "screens/menu/startup.h"
#include "services/whole_key.h"

namespace veldan {

namespace {
// A program that cannot run must not report success.
constexpr int kMissingDriverExit = exit_code::kCannotRun;
}  // namespace

int RunProgram(Program& program) {
  ShowTitleScreen(program);
  ReadWholeKey(program.console);
  if (!StartUp(program)) return kMissingDriverExit;
  // Cleared before the loop tests it, or a flag left set would skip the menu altogether.
  program.state.quitRequested = false;
  while (!program.state.quitRequested) MainMenu(program);
  ShowTitleScreen(program);
  program.console.WriteLine("Back in the System...");
  return exit_code::kSuccess;
}

}  // namespace veldan
