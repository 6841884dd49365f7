#pragma once
// The web presenter: the PC's screen on the page's canvas, keys from the page, the
// speaker through WebAudio (the page's side is web/veldan-page.js).
#include <memory>

#include "pc/presenter.h"

namespace veldan {

std::unique_ptr<Presenter> MakeWebPresenter(VirtualPc& pc);

}  // namespace veldan
