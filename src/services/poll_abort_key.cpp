#include "services/poll_abort_key.h"

#include "pc/key_codes.h"

namespace veldan {

void PollAbortKey(Program& program) {
  Console& console = program.console;
  if (!console.KeyPressed()) return;
  std::uint8_t code = console.ReadKey();
  // An extended key is taken whole, so its scan code is not mistaken for Esc.
  if (code == key::kExtended) {
    if (console.KeyPressed()) console.ReadKey();
    return;
  }
  if (code == key::kEsc) program.state.abortRequested = true;
}

}  // namespace veldan
