// The window presenter as a module: the program loads it, and SDL with it, only
// when it shows a window.
#include <type_traits>

#include "platform/presenter_module.h"
#include "platform/window/window_presenter.h"

extern "C" [[gnu::visibility("default")]] void VeldanMakePresenter(
    veldan::VirtualPc& pc, veldan::ModuleExit& exit,
    std::unique_ptr<veldan::Presenter>& presenter) {
  veldan::MakeModulePresenter([&] { return veldan::MakeWindowPresenter(pc); }, exit, presenter);
}

static_assert(std::is_same_v<decltype(VeldanMakePresenter), veldan::MakePresenterFunction>);
