#pragma once
// The page's key events (the DOM's KeyboardEvent) turned into the PC's key codes.
#include <cstdint>
#include <optional>
#include <string_view>

#include "pc/key_input.h"

namespace veldan {

// The modifier flags of a key event, as the page packs them.
namespace dom_mod {
inline constexpr unsigned kCtrl = 1;
inline constexpr unsigned kAlt = 2;
inline constexpr unsigned kShift = 4;
inline constexpr unsigned kAltGraph = 8;
}  // namespace dom_mod

// The PC key of one keydown: `key` is the event's key ("a", "Enter", "ArrowUp"),
// `code` its physical key ("KeyA", "Digit1"), `mods` the dom_mod flags. Printable
// keys give their character (ASCII; others the PC could not type give nothing);
// Ctrl and Alt go by the physical key, as on the PC; Ctrl+Break and Ctrl+Pause give
// KeyInput::Break(). Nothing for keys that mean nothing on the PC (Shift alone).
std::optional<KeyInput> MapDomKey(std::string_view key, std::string_view code, unsigned mods);

}  // namespace veldan
