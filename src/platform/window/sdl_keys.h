#pragma once
// SDL's key and text events turned into the key codes of the PC's keyboard.
#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "pc/key_input.h"

namespace veldan {

// What one KEYDOWN means. A printable key gives no key here: its character comes
// with the TEXTINPUT that follows (`textFollows`). A key that does give a key, or
// that means nothing on the PC (Alt+comma), has its text, if any, dropped.
struct KeyDownMeaning {
  std::optional<KeyInput> key;
  bool textFollows = false;
  bool operator==(const KeyDownMeaning&) const = default;
};

// The PC meaning of a KEYDOWN of `sym` with modifiers `mod`. Ctrl+Break and
// Ctrl+Pause give KeyInput::Break().
KeyDownMeaning MapKeyDown(SDL_Keycode sym, std::uint16_t mod);

// The PC codes of typed UTF-8 text: printable ASCII as is; anything the PC's
// keyboard could not type is dropped.
std::vector<KeyInput> MapTextInput(std::string_view utf8);

// Puts the two together in event order: the text of a key that was already taken
// from its KEYDOWN (Alt+X gives 0,2D and also the text "x") is not a second key.
class KeyTranslator {
 public:
  std::optional<KeyInput> KeyDown(SDL_Keycode sym, std::uint16_t mod);
  std::vector<KeyInput> Text(std::string_view utf8);

 private:
  bool dropText_ = false;
};

}  // namespace veldan
