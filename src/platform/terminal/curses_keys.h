#pragma once
// What a key read from curses means on the PC keyboard (DOS codes), as a pure table.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "pc/key_input.h"

namespace veldan {

// Curses numbers that only the terminal's description knows (Ctrl+arrows and the
// like), each with the PC scan code it stands for.
using ExtraKeyCodes = std::vector<std::pair<int, std::uint8_t>>;

// Maps one read: `isKeyCode` for a curses function-key number, otherwise `value`
// is a typed character (Unicode). Nothing when the PC has no such key.
// Ctrl-\ and the Break key give KeyInput::Break().
std::optional<KeyInput> MapCursesKey(bool isKeyCode, std::uint32_t value,
                                     const ExtraKeyCodes& extras = {});

// Alt+character, which terminals send as Esc then the character: the PC's
// extended key for Alt+letter, Alt+digit, Alt+- and Alt+=; nothing otherwise.
std::optional<KeyInput> MapAltKey(std::uint32_t ch);

// Looks the terminal-specific keys up in the current terminal's description.
// Needs a running curses screen.
ExtraKeyCodes LookUpExtraKeys();

}  // namespace veldan
