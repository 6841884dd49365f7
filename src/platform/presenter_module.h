#pragma once
// Presenters that need large libraries (SDL, curses, chafa) are modules loaded only
// when they are chosen: a headless run does not pay for loading those libraries.
//
// No exception crosses between the program and a module, for each may carry a C++
// runtime of its own (the program links its runtime in, for a faster start). A
// ProgramExit that the module's presenter throws is caught in the module and handed
// over as a ModuleExit value; the program throws it again on its own side.
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "pc/presenter.h"
#include "pc/program_exit.h"
#include "pc/virtual_pc.h"

namespace veldan {

struct ModuleExit {
  bool raised = false;
  int code = 0;
  std::string message;
};

// The function every presenter module exports under kMakePresenterSymbol: makes its
// presenter for `pc`, or leaves `presenter` empty and fills `exit`.
using MakePresenterFunction = void(VirtualPc& pc, ModuleExit& exit,
                                   std::unique_ptr<Presenter>& presenter);
inline constexpr const char* kMakePresenterSymbol = "VeldanMakePresenter";

// Loads the module veldan-NAME.so from the program's own folder (a build folder), or
// from ../lib/veldan beside it (an installed program), and makes its presenter. The
// module stays loaded for the rest of the run. Throws ProgramExit with code 1 when no
// module can be loaded, and whatever ProgramExit the presenter raises.
std::unique_ptr<Presenter> LoadPresenterModule(std::string_view name, VirtualPc& pc);

// Module side: passes every call on to the module's presenter, and turns a
// ProgramExit into a ModuleExit.
class GuardedPresenter final : public Presenter {
 public:
  GuardedPresenter(std::unique_ptr<Presenter> inner, ModuleExit& exit)
      : inner_(std::move(inner)), exit_(exit) {}
  KeyInput WaitKey() override {
    return Guard([&] { return inner_->WaitKey(); }, KeyInput::Break());
  }
  bool KeyWaiting() override {
    return Guard([&] { return inner_->KeyWaiting(); }, false);
  }
  void Tone(int hz) override {
    Guard([&] { return inner_->Tone(hz), true; }, false);
  }
  void Silence() override {
    Guard([&] { return inner_->Silence(), true; }, false);
  }
  void Wait(int ms) override {
    Guard([&] { return inner_->Wait(ms), true; }, false);
  }
  void ModeChanged() override {
    Guard([&] { return inner_->ModeChanged(), true; }, false);
  }
  void Finish(int exitCode) override {
    Guard([&] { return inner_->Finish(exitCode), true; }, false);
  }
  bool KeepsLastScreen() const override { return inner_->KeepsLastScreen(); }

 private:
  // `unused` is returned with a raised exit; the program throws before it looks.
  template <typename F, typename R>
  R Guard(F call, R unused) {
    try {
      return call();
    } catch (const ProgramExit& e) {
      exit_ = ModuleExit{true, e.code, e.message};
      return unused;
    }
  }
  std::unique_ptr<Presenter> inner_;
  ModuleExit& exit_;
};

// Module side: the body of a module's VeldanMakePresenter, with `make` making its
// presenter.
template <typename Make>
void MakeModulePresenter(Make make, ModuleExit& exit, std::unique_ptr<Presenter>& presenter) {
  try {
    presenter = std::make_unique<GuardedPresenter>(make(), exit);
  } catch (const ProgramExit& e) {
    exit = ModuleExit{true, e.code, e.message};
  }
}

}  // namespace veldan
