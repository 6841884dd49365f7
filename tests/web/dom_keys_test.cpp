// The page's key events against the PC's key codes.
#include "platform/web/dom_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace veldan {
namespace {

// Runs one key press after another through MapDomKey and compares the answer with the table. `key`
// holds the typed character or the key's name and `code` the physical key; the two can disagree,
// as in the Numpad6 rows, where `key` alone tells the digit from the arrow. An empty `expected`
// means that the press must give no PC key.
struct DomCase {
  const char* name;
  const char* key;
  const char* code;
  unsigned mods;
  std::optional<KeyInput> expected;
};

// Returns the optional type, so that rows can mix these calls with std::nullopt. The cast keeps
// eight bits, so codes must lie in 0 to 255.
std::optional<KeyInput> Ascii(int code) {
  return KeyInput::Ascii(static_cast<std::uint8_t>(code));
}
// The extended form keeps a scan code apart from a character of the same number: Ext(0x53) is
// Delete, while Ascii(0x53) would be the letter S.
std::optional<KeyInput> Ext(int scan) {
  return KeyInput::Extended(static_cast<std::uint8_t>(scan));
}
constexpr unsigned kCtrl = dom_mod::kCtrl;
constexpr unsigned kAlt = dom_mod::kAlt;
constexpr unsigned kShift = dom_mod::kShift;

// With Ctrl held the answer cannot rest on `key` alone: KeyC gives 3 even where `key` is no ASCII
// character. Ctrl and Alt together count as AltGr, so that chord types '@' instead of giving a
// control code or an Alt scan code.
TEST(DomKeys, KeyDownTable) {
  const std::vector<DomCase> cases = {
      {"letter", "h", "KeyH", 0, Ascii('h')},
      {"Shift+letter", "H", "KeyH", kShift, Ascii('H')},
      {"digit", "6", "Digit6", 0, Ascii('6')},
      {"keypad digit with Num Lock", "6", "Numpad6", 0, Ascii('6')},
      {"keypad arrow without Num Lock", "ArrowRight", "Numpad6", 0, Ext(0x4D)},
      {"space", " ", "Space", 0, Ascii(' ')},
      {"a character the PC cannot type", "\xC3\xA9", "Digit2", 0, std::nullopt},
      {"Enter", "Enter", "Enter", 0, Ascii(13)},
      {"Ctrl+Enter", "Enter", "Enter", kCtrl, Ascii(10)},
      {"Esc", "Escape", "Escape", 0, Ascii(27)},
      {"Backspace", "Backspace", "Backspace", 0, Ascii(8)},
      {"Tab", "Tab", "Tab", 0, Ascii(9)},
      {"Shift+Tab", "Tab", "Tab", kShift, Ext(0x0F)},
      {"Ctrl+C", "c", "KeyC", kCtrl, Ascii(3)},
      {"Ctrl+C on another layout", "\xD1\x81", "KeyC", kCtrl, Ascii(3)},
      {"Ctrl+Shift+C", "C", "KeyC", kCtrl | kShift, Ascii(3)},
      {"Ctrl+[", "[", "BracketLeft", kCtrl, Ascii(27)},
      {"Ctrl+2 is NUL", "2", "Digit2", kCtrl, Ext(0x03)},
      {"Ctrl+period means nothing", ".", "Period", kCtrl, std::nullopt},
      {"Alt+X", "x", "KeyX", kAlt, Ext(0x2D)},
      {"Alt+1", "1", "Digit1", kAlt, Ext(0x78)},
      {"AltGr types its character", "@", "KeyQ", dom_mod::kAltGraph, Ascii('@')},
      {"Ctrl+Alt is AltGr", "@", "KeyQ", kCtrl | kAlt, Ascii('@')},
      {"Up", "ArrowUp", "ArrowUp", 0, Ext(0x48)},
      {"Ctrl+Left", "ArrowLeft", "ArrowLeft", kCtrl, Ext(0x73)},
      {"Delete", "Delete", "Delete", 0, Ext(0x53)},
      {"Home", "Home", "Home", 0, Ext(0x47)},
      {"PgDn", "PageDown", "PageDown", 0, Ext(0x51)},
      {"F1", "F1", "F1", 0, Ext(0x3B)},
      {"F10", "F10", "F10", 0, Ext(0x44)},
      {"Shift+F1", "F1", "F1", kShift, Ext(0x54)},
      {"F12", "F12", "F12", 0, Ext(0x86)},
      {"F13 means nothing", "F13", "F13", 0, std::nullopt},
      {"Ctrl+Break", "Cancel", "Pause", kCtrl, KeyInput::Break()},
      {"Ctrl+Pause", "Pause", "Pause", kCtrl, KeyInput::Break()},
      {"Pause alone means nothing", "Pause", "Pause", 0, std::nullopt},
      {"Shift alone means nothing", "Shift", "ShiftLeft", kShift, std::nullopt},
  };
  for (const DomCase& c : cases) {
    EXPECT_EQ(MapDomKey(c.key, c.code, c.mods), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace veldan
