#pragma once
// A presenter for in-process tests: keys come from a list; when the list runs out
// it reports Ctrl-Break, as the headless presenter does, so a test that reads one
// key too many ends with exit 255. Nothing is shown and long drawings see no key.
#include <deque>

#include "pc/null_presenter.h"

namespace veldan::test {

class KeyListPresenter : public NullPresenter {
 public:
  KeyInput WaitKey() override {
    BeforeKey();
    if (keys.empty()) return KeyInput::Break();
    const KeyInput key = keys.front();
    keys.pop_front();
    return key;
  }

  std::deque<KeyInput> keys;

 protected:
  // Called at every key wait, before the key is taken (to record what is shown).
  virtual void BeforeKey() {}
};

}  // namespace veldan::test
