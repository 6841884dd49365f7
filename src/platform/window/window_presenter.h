#pragma once
// The window presenter: the PC's screen in one SDL window, with keys and a speaker.
#include <memory>

#include "pc/presenter.h"

namespace veldan {

// Opens the window. Throws ProgramExit with a clear message when no display can be used.
std::unique_ptr<Presenter> MakeWindowPresenter(VirtualPc& pc);

}  // namespace veldan
