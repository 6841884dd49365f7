/*
 * Translates what curses reads into the PC's key events, either a character or an extended scan
 * code. LookUpExtraKeys runs once curses has been started, because it asks the terminal
 * description for key numbers, and its list is then passed to MapCursesKey with each key.
 * MapAltKey is separate: it takes the character that was pressed together with Alt. An empty
 * result means that the PC has no such key.
 */
#include "platform/terminal/curses_keys.h"

#include <curses.h>

#include <string_view>

#include "pc/key_codes.h"
#include "platform/terminal/code_page.h"

namespace veldan {
namespace {

constexpr std::uint32_t kCtrlBackslash = 28;
constexpr std::uint32_t kDelete = 127;  // what most terminals send for Backspace

// Function keys by curses number: F1..F12, then the same with Shift (F13..F24), Ctrl
// (F25..F36), Ctrl+Shift (F37..F48, no PC key) and Alt (F49..F60).
std::optional<std::uint8_t> FunctionKeyScan(int n) {
  // `k` is 1..12 within a group. F11 and F12 need a base of their own because their scan codes do
  // not follow F10's: plain Shift+F10 is 0x5D, but Shift+F11 is 0x87.
  auto inGroup = [](int k, std::uint8_t first10, std::uint8_t f11) -> std::uint8_t {
    return static_cast<std::uint8_t>(k <= 10 ? first10 + (k - 1) : f11 + (k - 11));
  };
  if (n >= 1 && n <= 12) return inGroup(n, scan::kF1, scan::kF11);
  if (n >= 13 && n <= 24) return inGroup(n - 12, 0x54, 0x87);
  // Ctrl+F1 arrives as 25, so k = 1 gives 0x5E; Ctrl+F12 arrives as 36, so k = 12 gives 0x89 + 1 =
  // 0x8A.
  if (n >= 25 && n <= 36) return inGroup(n - 24, 0x5E, 0x89);
  if (n >= 49 && n <= 60) return inGroup(n - 48, 0x68, 0x8B);
  return std::nullopt;
}

std::optional<KeyInput> MapKeyCode(int code, const ExtraKeyCodes& extras) {
  // These numbers are known only at run time, so they cannot be cases of the switch below.
  for (const auto& [number, scanCode] : extras) {
    if (number == code) return KeyInput::Extended(scanCode);
  }
  if (code >= KEY_F(1) && code <= KEY_F(63)) {
    // Subtracting KEY_F0 gives back the n of KEY_F(n). Numbers without a PC key, 37..48 and
    // 61..63, end here with nothing.
    if (auto s = FunctionKeyScan(code - KEY_F0)) return KeyInput::Extended(*s);
    return std::nullopt;
  }
  switch (code) {
    case KEY_UP:
    case KEY_SR:  // Shift+Up: the PC gives the plain arrow
      return KeyInput::Extended(scan::kUp);
    case KEY_DOWN:
    case KEY_SF:
      return KeyInput::Extended(scan::kDown);
    case KEY_LEFT:
    case KEY_SLEFT:
      return KeyInput::Extended(scan::kLeft);
    case KEY_RIGHT:
    case KEY_SRIGHT:
      return KeyInput::Extended(scan::kRight);
    case KEY_HOME:
    case KEY_SHOME:
    // KEY_A1, KEY_C1, KEY_A3 and KEY_C3 are the corners of the numeric keypad, which carry Home,
    // End, PgUp and PgDn.
    case KEY_A1:
      return KeyInput::Extended(scan::kHome);
    case KEY_END:
    case KEY_SEND:
    case KEY_C1:
      return KeyInput::Extended(scan::kEnd);
    case KEY_PPAGE:
    case KEY_SPREVIOUS:
    case KEY_A3:
      return KeyInput::Extended(scan::kPgUp);
    case KEY_NPAGE:
    case KEY_SNEXT:
    case KEY_C3:
      return KeyInput::Extended(scan::kPgDn);
    case KEY_IC:
    case KEY_SIC:
      return KeyInput::Extended(scan::kIns);
    case KEY_DC:
    case KEY_SDC:
      return KeyInput::Extended(scan::kDel);
    case KEY_BTAB:
      // 0x0F is the scan code of Tab; as an extended key it means Shift+Tab.
      return KeyInput::Extended(0x0F);
    case KEY_BACKSPACE:
      return KeyInput::Ascii(key::kBackspace);
    case KEY_ENTER:
      return KeyInput::Ascii(key::kEnter);
    case KEY_BREAK:
      return KeyInput::Break();
    default:
      return std::nullopt;  // resize, mouse and keys the PC never had
  }
}

}  // namespace

std::optional<KeyInput> MapCursesKey(bool isKeyCode, std::uint32_t value,
                                     const ExtraKeyCodes& extras) {
  // Key codes and characters overlap in number, so the flag has to decide first: 258 is KEY_DOWN
  // as a key code but the letter U+0102 as a character.
  if (isKeyCode) return MapKeyCode(static_cast<int>(value), extras);
  // This test and the next two must come before UnicodeToCp437, which returns every value below
  // 128 unchanged and would make plain characters of them.
  if (value == kCtrlBackslash) return KeyInput::Break();
  if (value == kDelete) return KeyInput::Ascii(key::kBackspace);
  if (value == 0) return KeyInput::Extended(0x03);  // Ctrl+Space / Ctrl+@, as on the PC
  if (auto code = UnicodeToCp437(static_cast<char32_t>(value))) return KeyInput::Ascii(*code);
  return std::nullopt;
}

std::optional<KeyInput> MapAltKey(std::uint32_t ch) {
  constexpr std::string_view kTopRow = "qwertyuiop";  // scan codes 0x10..0x19
  constexpr std::string_view kHomeRow = "asdfghjkl";  // 0x1E..0x26
  constexpr std::string_view kLowRow = "zxcvbnm";     // 0x2C..0x32
  if (ch >= 'A' && ch <= 'Z') ch = ch - 'A' + 'a';
  // Has to precede the narrowing to char, which could turn a foreign letter into a Latin one:
  // U+0171 would be cut to 0x71, 'q'.
  if (ch > 127) return std::nullopt;
  const char c = static_cast<char>(ch);
  auto in = [c](std::string_view row, int first) -> std::optional<KeyInput> {
    std::size_t at = row.find(c);
    if (at == std::string_view::npos) return std::nullopt;
    // Scan codes run along a keyboard row, so the position is the offset: 'e' is at 2 in the top
    // row, giving 0x12.
    return KeyInput::Extended(static_cast<std::uint8_t>(first + static_cast<int>(at)));
  };
  if (auto k = in(kTopRow, 0x10)) return k;
  if (auto k = in(kHomeRow, 0x1E)) return k;
  if (auto k = in(kLowRow, 0x2C)) return k;
  // '1' gives 0x78 and '9' gives 0x80; '0' follows at 0x81, as it stands to the right of 9 on the
  // keyboard.
  if (c >= '1' && c <= '9') return KeyInput::Extended(static_cast<std::uint8_t>(0x78 + c - '1'));
  if (c == '0') return KeyInput::Extended(0x81);
  if (c == '-') return KeyInput::Extended(0x82);
  if (c == '=') return KeyInput::Extended(0x83);
  return std::nullopt;
}

ExtraKeyCodes LookUpExtraKeys() {
  // Ctrl+arrows and Ctrl+navigation keys live in the terminal description as
  // extended capabilities; their curses numbers differ from terminal to terminal.
  struct Named {
    const char* capability;
    std::uint8_t scanCode;
  };
  constexpr Named kNamed[] = {{"kLFT5", 0x73}, {"kRIT5", 0x74}, {"kEND5", 0x75},
                              {"kNXT5", 0x76}, {"kHOM5", 0x77}, {"kPRV5", 0x84},
                              {"kUP5", 0x8D},  {"kDN5", 0x91},  {"kDC5", 0x93}};
  ExtraKeyCodes found;
  for (const Named& named : kNamed) {
    char* sequence = tigetstr(named.capability);
    // tigetstr returns null for a capability the terminal lacks and -1 for a name that is not a
    // string capability; neither may reach key_defined.
    if (sequence == nullptr || sequence == reinterpret_cast<char*>(-1)) continue;
    int code = key_defined(sequence);
    // key_defined gives 0 when no key is bound to the sequence and -1 when it is a prefix of
    // longer ones, so only positive numbers can arrive as key codes.
    if (code > 0) found.emplace_back(code, named.scanCode);
  }
  return found;
}

}  // namespace veldan
