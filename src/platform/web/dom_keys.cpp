/*
 * Turns one browser key event into at most one PC key, keeping no state between events. MapDomKey
 * tries break, then named keys, then Ctrl and Alt combinations by physical key, and last the plain
 * character. Each step takes only what the earlier ones left, so their order matters.
 */
#include "platform/web/dom_keys.h"

#include <array>
#include <utility>

#include "pc/key_codes.h"
#include "pc/pc_keyboard.h"

namespace veldan {
namespace {

// Just one modifier counts, Alt before Ctrl before Shift: Ctrl+Shift+F1 is looked up as Ctrl+F1.
KeyShift ShiftOf(unsigned mods) {
  if ((mods & dom_mod::kAlt) != 0) return KeyShift::kAlt;
  if ((mods & dom_mod::kCtrl) != 0) return KeyShift::kCtrl;
  if ((mods & dom_mod::kShift) != 0) return KeyShift::kShift;
  return KeyShift::kNone;
}

std::optional<NavigationKey> NavigationOf(std::string_view key) {
  static constexpr std::array<std::pair<std::string_view, NavigationKey>, 10> kKeys = {{
      {"Home", NavigationKey::kHome},
      {"ArrowUp", NavigationKey::kUp},
      {"PageUp", NavigationKey::kPgUp},
      {"ArrowLeft", NavigationKey::kLeft},
      {"ArrowRight", NavigationKey::kRight},
      {"End", NavigationKey::kEnd},
      {"ArrowDown", NavigationKey::kDown},
      {"PageDown", NavigationKey::kPgDn},
      {"Insert", NavigationKey::kIns},
      {"Delete", NavigationKey::kDel},
  }};
  for (const auto& [name, nav] : kKeys) {
    if (name == key) return nav;
  }
  return std::nullopt;
}

// 1..12 for "F1".."F12", else 0.
int FunctionNumber(std::string_view key) {
  // The letter "F" alone is too short to pass, so it goes on to be typed as a character.
  if (key.size() < 2 || key.size() > 3 || key[0] != 'F') return 0;
  int n = 0;
  for (char c : key.substr(1)) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  // "F0" and "F13" give 0 as well, which NamedKey takes as no function key.
  return n >= 1 && n <= 12 ? n : 0;
}

// The character the physical key types unshifted on a US keyboard, or 0: Ctrl and
// Alt combinations are the key's, whatever the layout makes of it.
char UnshiftedOf(std::string_view code) {
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') {
    return static_cast<char>(code[3] - 'A' + 'a');
  }
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9') {
    return code[5];
  }
  static constexpr std::array<std::pair<std::string_view, char>, 6> kOthers = {{
      {"Minus", '-'},
      {"Equal", '='},
      {"BracketLeft", '['},
      {"BracketRight", ']'},
      {"Backslash", '\\'},
      {"Space", ' '},
  }};
  for (const auto& [name, c] : kOthers) {
    if (name == code) return c;
  }
  return 0;
}

std::optional<KeyInput> Ascii(int code) {
  return KeyInput::Ascii(static_cast<std::uint8_t>(code));
}
std::optional<KeyInput> Extended(int scan) {
  return KeyInput::Extended(static_cast<std::uint8_t>(scan));
}

// Gives nothing for a key without a name here, which sends MapDomKey on to its character rules.
// Shift changes nothing for Enter, Escape and Backspace.
std::optional<KeyInput> NamedKey(std::string_view key, KeyShift shift) {
  if (key == "Enter") {
    if (shift == KeyShift::kAlt) return Extended(0x1C);
    // Ctrl+Enter is a line feed, 10, instead of the carriage return.
    return Ascii(shift == KeyShift::kCtrl ? 10 : key::kEnter);
  }
  if (key == "Escape") return Ascii(key::kEsc);
  if (key == "Backspace") {
    if (shift == KeyShift::kAlt) return Extended(0x0E);
    return Ascii(shift == KeyShift::kCtrl ? 127 : key::kBackspace);
  }
  if (key == "Tab") {
    if (shift == KeyShift::kShift) return Extended(0x0F);
    if (shift == KeyShift::kCtrl) return Extended(0x94);
    if (shift == KeyShift::kAlt) return Extended(0xA5);
    return Ascii(key::kTab);
  }
  if (auto nav = NavigationOf(key)) return NavigationKeyCode(*nav, shift);
  if (int n = FunctionNumber(key)) return FunctionKeyCode(n, shift);
  return std::nullopt;
}

}  // namespace

std::optional<KeyInput> MapDomKey(std::string_view key, std::string_view code, unsigned mods) {
  const bool ctrl = (mods & dom_mod::kCtrl) != 0;
  // Ctrl+Break arrives as "Cancel", Ctrl+Pause as "Pause" with Ctrl held.
  if (key == "Cancel" || (key == "Pause" && ctrl)) return KeyInput::Break();
  // AltGr types characters; some systems report it as Ctrl+Alt.
  const bool altGraph = (mods & dom_mod::kAltGraph) != 0 || (ctrl && (mods & dom_mod::kAlt) != 0);
  // With AltGr the modifiers are dropped, so the event passes by the Ctrl and Alt branch and its
  // character is typed: "@" made with Ctrl+Alt gives 0x40. Named keys lose them too, so
  // Ctrl+Alt+F1 counts as F1.
  const KeyShift shift = altGraph ? KeyShift::kNone : ShiftOf(mods);
  // Must come before the Ctrl and Alt branch: UnshiftedOf does not know "Enter" or "F1", so
  // Alt+Enter would be lost there.
  if (auto named = NamedKey(key, shift)) return named;
  if (shift == KeyShift::kCtrl || shift == KeyShift::kAlt) {
    // Ctrl with the key "KeyC" looks up 'c', even where the layout puts another letter on it. An
    // unknown key ends here; falling through would type its character as if no modifier were held.
    const char c = UnshiftedOf(code);
    if (c == 0) return std::nullopt;
    return shift == KeyShift::kCtrl ? CtrlCharacterCode(c) : AltCharacterCode(c);
  }
  // A printable key's `key` is its character; names of other keys are longer.
  if (key.size() == 1 && key[0] >= 0x20 && key[0] < 0x7F) return Ascii(key[0]);
  return std::nullopt;
}

}  // namespace veldan
