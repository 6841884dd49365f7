#pragma once
// The scripted presenter: keys from a script, frames of the screen as text.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "platform/presenter.h"

namespace veldan {

struct HeadlessOptions {
  std::string script;                      // the whole key script
  std::FILE* out = stdout;                 // where the transcript goes
  bool colors = false;                     // VELDAN_COLORS=1
  std::optional<std::string> snapshotDir;  // VELDAN_SNAPSHOTS=DIR
};

std::unique_ptr<Presenter> MakeHeadlessPresenter(VirtualPc& pc, HeadlessOptions options);

}  // namespace veldan
