#pragma once
// The terminal presenter: text through curses, graphics as an image through chafa.
#include <memory>

#include "pc/presenter.h"

namespace veldan {

// Takes over the terminal on stdin/stdout. Throws ProgramExit with a clear
// message when the terminal cannot be used (for example smaller than 80x25).
std::unique_ptr<Presenter> MakeTerminalPresenter(VirtualPc& pc);

}  // namespace veldan
