#pragma once
// The codes the PC keyboard gives for its keys with Shift, Ctrl or Alt held: one
// table for every presenter that turns a modern keyboard's events into them.
#include <cstdint>
#include <optional>

#include "pc/key_input.h"

namespace veldan {

// Which modifier changes a key. Only one counts, Alt before Ctrl before Shift.
enum class KeyShift { kNone, kShift, kCtrl, kAlt };

// The cursor block (and the keypad's cursor keys).
enum class NavigationKey { kHome, kUp, kPgUp, kLeft, kRight, kEnd, kDown, kPgDn, kIns, kDel };

KeyInput NavigationKeyCode(NavigationKey key, KeyShift shift);
// F1..F12 (`n` 1..12).
KeyInput FunctionKeyCode(int n, KeyShift shift);
// Ctrl with the printable key that types `c` unshifted (a letter in lower case):
// the control codes the PC could make; nothing for the rest.
std::optional<KeyInput> CtrlCharacterCode(char c);
// Alt with that key: the extended code of its key on the PC keyboard.
std::optional<KeyInput> AltCharacterCode(char c);

}  // namespace veldan
