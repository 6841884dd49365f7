#pragma once
// The key script of the headless presenter: text in, DOS key presses out.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/key_input.h"

namespace veldan {

// One key press of a script. `pollMark` N (from "{poll N}") makes the key visible
// to the N+1-th key-waiting check after the previous key was taken; a key without
// a mark is only ever taken by a blocking read.
struct ScriptKey {
  KeyInput key;
  std::optional<std::uint32_t> pollMark;
  bool operator==(const ScriptKey&) const = default;
};

// Turns a key script into key presses. Every byte is the key with that code,
// except: LF is Enter (13), CR is dropped, "{{" is a literal '{', and "{Name}" is
// a named key (Enter Esc Tab Backspace Ctrl-C Space Up Down Left Right Home End
// PgUp PgDn Ins Del F1..F12 Ctrl-Break, "#N" for the code N in 0..255, "poll N"
// for a mark on the next key); names match in either letter case.
// A '{' that starts no known name is typed as it stands, and so is the text
// after it, so "{Escape}" types eight keys; each such case, and a poll mark with
// no key after it, is described in `problems` when it is given. Never fails.
std::vector<ScriptKey> ParseKeyScript(std::string_view script,
                                      std::vector<std::string>* problems = nullptr);

}  // namespace veldan
