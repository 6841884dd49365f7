#pragma once
// A presenter that shows nothing and has no keys: for drawing off screen (the
// start-file maker, benchmarks, tests of the drawing alone).
#include "pc/presenter.h"

namespace veldan {

class NullPresenter : public Presenter {
 public:
  KeyInput WaitKey() override { return KeyInput::Break(); }
  bool KeyWaiting() override { return false; }
  void Tone(int) override {}
  void Silence() override {}
  void Wait(int) override {}
  void ModeChanged() override {}
  void Finish(int) override {}
  bool KeepsLastScreen() const override { return false; }
};

}  // namespace veldan
