// The window presenter as a module: the program loads it, and SDL with it, only when
// it shows a window.
#include <type_traits>

#include "platform/presenter_module.h"
#include "platform/window/window_presenter.h"

extern "C" void VeldanMakePresenter(veldan::VirtualPc& pc,
                                    std::unique_ptr<veldan::Presenter>& presenter) {
  presenter = veldan::MakeWindowPresenter(pc);
}

static_assert(std::is_same_v<decltype(VeldanMakePresenter), veldan::MakePresenterFunction>);
