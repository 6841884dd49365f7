#pragma once
// How the virtual PC is shown to a person (or a script) and how keys come in.
#include <memory>

#include "pc/key_input.h"
#include "pc/virtual_pc.h"

namespace veldan {

// One presenter is chosen at start and lives for the whole run. It only reads the
// VirtualPc it was made with; the program logic never sees which presenter runs.
class Presenter {
 public:
  virtual ~Presenter() = default;
  // Shows the PC as it is now, then blocks until the next key press. Returns a
  // Break input for Ctrl-Break (and, headless, when the key script is used up).
  virtual KeyInput WaitKey() = 0;
  // True when a key press is waiting to be taken by WaitKey; never blocks. Called
  // once per row by long drawings, so a presenter repaints here when its timer is due.
  virtual bool KeyWaiting() = 0;
  // Starts a tone of `hz` that lasts until Silence().
  virtual void Tone(int hz) = 0;
  virtual void Silence() = 0;
  // Pauses for `ms` milliseconds (headless: takes no time).
  virtual void Wait(int ms) = 0;
  // Called when graphics mode starts or ends (the PC's graphicsMode has changed).
  virtual void ModeChanged() = 0;
  // Called once when the program ends, with its exit code: the last frame is
  // shown and the terminal is given back in a sane state.
  virtual void Finish(int exitCode) = 0;
  // True when the last text screen stays in view after Finish (the terminal leaves
  // it on the shell's screen), so a closing message needs no second copy there.
  // Every method is pure: a presenter, and above all a wrapper that passes calls
  // on, cannot leave one out unnoticed.
  virtual bool KeepsLastScreen() const = 0;
};

}  // namespace veldan
