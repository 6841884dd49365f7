/*
 * Pins how curses input becomes the keys a DOS program expects: either an ASCII byte, an extended
 * scan code or Ctrl-Break, and nullopt for input without a PC key. The tests cover ordinary input,
 * key codes known only at run time through a look-up table, and characters typed with Alt, which
 * have a mapping function of their own.
 */
#include "platform/terminal/curses_keys.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace veldan {
namespace {

// One row of the table below; the name appears only in the failure message.
struct KeyCase {
  std::string name;
  // Tells a curses KEY_ code from a typed character. The two number ranges overlap, so the value
  // alone does not say which key it is.
  bool isKeyCode;
  std::uint32_t value;
  std::optional<KeyInput> expected;
};

TEST(CursesKeys, MapsTerminalKeysToDosCodes) {
  // Curses numbers function keys in blocks of twelve: plain from 1, Shift from 13, Ctrl from 25,
  // Ctrl+Shift from 37 and Alt from 49. Shift+F10 is therefore 12 + 10 = 22, and its scan code is
  // 0x54 + 9 = 0x5D. F11 and F12 do not continue the run of the first ten: F10 is 0x44 but F11 is
  // 0x85. Backspace arrives as 127, 8 or a key code, depending on the terminal, and all three must
  // give 8.
  const std::vector<KeyCase> cases = {
      {"letter", false, 'a', KeyInput::Ascii('a')},
      {"capital", false, 'Q', KeyInput::Ascii('Q')},
      {"digit", false, '7', KeyInput::Ascii('7')},
      {"Enter (raw CR)", false, 13, KeyInput::Ascii(13)},
      {"keypad Enter", true, KEY_ENTER, KeyInput::Ascii(13)},
      {"Esc", false, 27, KeyInput::Ascii(27)},
      {"Tab", false, 9, KeyInput::Ascii(9)},
      {"Ctrl-C is a key", false, 3, KeyInput::Ascii(3)},
      {"Backspace as DEL", false, 127, KeyInput::Ascii(8)},
      {"Backspace as ^H", false, 8, KeyInput::Ascii(8)},
      {"Backspace key code", true, KEY_BACKSPACE, KeyInput::Ascii(8)},
      {"Ctrl-\\ is Ctrl-Break", false, 28, KeyInput::Break()},
      {"Break key", true, KEY_BREAK, KeyInput::Break()},
      {"Ctrl-Space", false, 0, KeyInput::Extended(0x03)},
      {"Up", true, KEY_UP, KeyInput::Extended(0x48)},
      {"Down", true, KEY_DOWN, KeyInput::Extended(0x50)},
      {"Left", true, KEY_LEFT, KeyInput::Extended(0x4B)},
      {"Right", true, KEY_RIGHT, KeyInput::Extended(0x4D)},
      {"Shift+Up is Up", true, KEY_SR, KeyInput::Extended(0x48)},
      {"Shift+Right is Right", true, KEY_SRIGHT, KeyInput::Extended(0x4D)},
      {"Home", true, KEY_HOME, KeyInput::Extended(0x47)},
      {"keypad Home", true, KEY_A1, KeyInput::Extended(0x47)},
      {"End", true, KEY_END, KeyInput::Extended(0x4F)},
      {"PgUp", true, KEY_PPAGE, KeyInput::Extended(0x49)},
      {"PgDn", true, KEY_NPAGE, KeyInput::Extended(0x51)},
      {"keypad PgDn", true, KEY_C3, KeyInput::Extended(0x51)},
      {"Ins", true, KEY_IC, KeyInput::Extended(0x52)},
      {"Del", true, KEY_DC, KeyInput::Extended(0x53)},
      {"Shift+Tab", true, KEY_BTAB, KeyInput::Extended(0x0F)},
      {"F1", true, static_cast<std::uint32_t>(KEY_F(1)), KeyInput::Extended(0x3B)},
      {"F10", true, static_cast<std::uint32_t>(KEY_F(10)), KeyInput::Extended(0x44)},
      {"F11", true, static_cast<std::uint32_t>(KEY_F(11)), KeyInput::Extended(0x85)},
      {"F12", true, static_cast<std::uint32_t>(KEY_F(12)), KeyInput::Extended(0x86)},
      {"Shift+F1", true, static_cast<std::uint32_t>(KEY_F(13)), KeyInput::Extended(0x54)},
      {"Shift+F10", true, static_cast<std::uint32_t>(KEY_F(22)), KeyInput::Extended(0x5D)},
      {"Shift+F12", true, static_cast<std::uint32_t>(KEY_F(24)), KeyInput::Extended(0x88)},
      {"Ctrl+F1", true, static_cast<std::uint32_t>(KEY_F(25)), KeyInput::Extended(0x5E)},
      {"Ctrl+F11", true, static_cast<std::uint32_t>(KEY_F(35)), KeyInput::Extended(0x89)},
      {"Ctrl+Shift+F1 has no PC key", true, static_cast<std::uint32_t>(KEY_F(37)), std::nullopt},
      {"Alt+F1", true, static_cast<std::uint32_t>(KEY_F(49)), KeyInput::Extended(0x68)},
      {"Alt+F12", true, static_cast<std::uint32_t>(KEY_F(60)), KeyInput::Extended(0x8C)},
      {"resize is no key", true, KEY_RESIZE, std::nullopt},
      {"mouse is no key", true, KEY_MOUSE, std::nullopt},
      {"u-umlaut through the code page", false, 0xFC, KeyInput::Ascii(0x81)},
      {"box corner through the code page", false, 0x2554, KeyInput::Ascii(0xC9)},
      {"a character the PC lacks", false, 0x4E00, std::nullopt},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(MapCursesKey(c.isKeyCode, c.value), c.expected) << c.name;
  }
}

TEST(CursesKeys, TerminalSpecificCodesComeFromTheLookUp) {
  // Ctrl+Left's number differs by terminal; whatever the look-up found wins.
  const ExtraKeyCodes extras = {{555, 0x73}, {556, 0x74}};
  // The table pairs a curses code with the scan code to report, so 555 gives 0x73.
  EXPECT_EQ(MapCursesKey(true, 555, extras), KeyInput::Extended(0x73));
  EXPECT_EQ(MapCursesKey(true, 556, extras), KeyInput::Extended(0x74));
  // Without the table the same code means nothing and must be dropped, not guessed.
  EXPECT_EQ(MapCursesKey(true, 555), std::nullopt);
  // A typed character with the same number is still that character.
  EXPECT_EQ(MapCursesKey(false, 'x', {{'x', 0x73}}), KeyInput::Ascii('x'));
}

TEST(CursesKeys, AltKeysUseTheLetterKeysScanCodes) {
  // Scan codes follow the place of a key on the keyboard, not the alphabet: q starts its row at
  // 0x10 and p, the tenth key, has 0x19. The capital X gives 0x2D, the key right after z at 0x2C,
  // so case does not matter there. The digits run from 0x78 for 1 to 0x80 for 9, with 0 after them
  // at 0x81. The last three entries have no Alt code here and must give nothing.
  const std::vector<std::pair<std::uint32_t, std::optional<KeyInput>>> cases = {
      {'q', KeyInput::Extended(0x10)},
      {'p', KeyInput::Extended(0x19)},
      {'a', KeyInput::Extended(0x1E)},
      {'l', KeyInput::Extended(0x26)},
      {'z', KeyInput::Extended(0x2C)},
      {'m', KeyInput::Extended(0x32)},
      {'X', KeyInput::Extended(0x2D)},
      {'1', KeyInput::Extended(0x78)},
      {'9', KeyInput::Extended(0x80)},
      {'0', KeyInput::Extended(0x81)},
      {'-', KeyInput::Extended(0x82)},
      {'=', KeyInput::Extended(0x83)},
      {'[', std::nullopt},
      {27, std::nullopt},
      {0xE9, std::nullopt},
  };
  for (const auto& [ch, expected] : cases) {
    EXPECT_EQ(MapAltKey(ch), expected) << "Alt+" << static_cast<char>(ch);
  }
}

}  // namespace
}  // namespace veldan
