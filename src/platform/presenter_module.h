#pragma once
// Presenters that need large libraries (SDL, curses, chafa) are modules loaded only
// when they are chosen: a headless run does not pay for loading those libraries.
#include <memory>
#include <string_view>

#include "platform/presenter.h"
#include "platform/virtual_pc.h"

namespace veldan {

// The function every presenter module exports under this name: makes its presenter
// for `pc` (throwing ProgramExit where the presenter cannot be used).
using MakePresenterFunction = void(VirtualPc& pc, std::unique_ptr<Presenter>& presenter);
inline constexpr const char* kMakePresenterSymbol = "VeldanMakePresenter";

// Loads the module veldan-NAME.so from the program's own folder (a build folder), or
// from ../lib/veldan beside it (an installed program), and makes its presenter. The
// module stays loaded for the rest of the run. Throws ProgramExit with code 1 when no
// module can be loaded.
std::unique_ptr<Presenter> LoadPresenterModule(std::string_view name, VirtualPc& pc);

}  // namespace veldan
