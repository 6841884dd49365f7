#pragma once
// The scripted presenter: keys from a script, frames of the screen as text.
//
// Before every blocking key read, and once at the end, it writes a frame when
// anything shown changed since the last one (the first frame is always written):
//   "--- text", then 25 rows with trailing blanks removed (a NUL cell shows as a
//   blank); with `colors`, "--- colors" and 25 rows of 80 upper-case hex digits,
//   the foreground of each cell;
//   "--- graphics WxH mode M", and with `snapshotDir` the screen as DIR/0001.png,
//   DIR/0002.png, ... numbered in the order of the graphics frames;
//   with `textSnapshotDir`, each text frame as DIR/0001.png, ... (640x400, drawn as
//   the window and the page draw it), numbered in the order of the text frames;
//   "--- tone F" for each tone started, "--- exit N" at the end.
// Waits take no time. The key script is described in key_script.h.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "pc/presenter.h"

namespace veldan {

struct HeadlessOptions {
  std::string script;                          // the whole key script
  std::FILE* out = stdout;                     // where the transcript goes
  std::FILE* diagnostics = stderr;             // script problems, failed snapshots
  bool colors = false;                         // VELDAN_COLORS=1
  std::optional<std::string> snapshotDir;      // VELDAN_SNAPSHOTS=DIR
  std::optional<std::string> textSnapshotDir;  // VELDAN_TEXT_SNAPSHOTS=DIR
};

std::unique_ptr<Presenter> MakeHeadlessPresenter(VirtualPc& pc, HeadlessOptions options);

}  // namespace veldan
