// The terminal presenter as a module: the program loads it, and curses and chafa
// with it, only when it runs in a terminal.
#include <type_traits>

#include "platform/presenter_module.h"
#include "platform/terminal/terminal_presenter.h"

extern "C" [[gnu::visibility("default")]] void VeldanMakePresenter(
    veldan::VirtualPc& pc, veldan::ModuleExit& exit,
    std::unique_ptr<veldan::Presenter>& presenter) {
  veldan::MakeModulePresenter([&] { return veldan::MakeTerminalPresenter(pc); }, exit, presenter);
}

static_assert(std::is_same_v<decltype(VeldanMakePresenter), veldan::MakePresenterFunction>);
