// SDL key and text events against the PC's key codes.
#include "platform/window/sdl_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veldan {
namespace {

// Checks how SDL events become PC keys: key-down events alone, text events alone, and then both
// merged by KeyTranslator. A key-down gives a key at once, leaves the character to a text event,
// or means nothing, and KeyDownMeaning carries that choice as an optional key and a flag. The
// sequences at the end show why the flag matters: one press can send both events, yet must count
// once.
struct KeyCase {
  const char* name;
  SDL_Keycode sym;
  std::uint16_t mod;
  KeyDownMeaning expected;
};

// The flag is false because the key is already known from the key-down. Text that SDL still sends
// for the same press must then be dropped, or keypad 7 with Num Lock would count twice.
KeyDownMeaning Key(KeyInput key) {
  return KeyDownMeaning{key, false};
}
KeyDownMeaning Ascii(int code) {
  return Key(KeyInput::Ascii(static_cast<std::uint8_t>(code)));
}
KeyDownMeaning Ext(int scan) {
  return Key(KeyInput::Extended(static_cast<std::uint8_t>(scan)));
}
// No key yet: the text event brings the character with layout and Shift already applied, which the
// key symbol alone cannot tell.
const KeyDownMeaning kText{std::nullopt, true};
// Differs from kText in the flag alone, and that decides whether a following text counts: the
// comma sent after Alt+comma must not be typed.
const KeyDownMeaning kNothing{std::nullopt, false};

// Several rows pin the ends of a run. Ctrl+letter is the letter's place in the alphabet, so A
// gives 1 and Z gives 26. F1 to F10 run from 0x3B to 0x44, while F11 and F12 lie apart at 0x85 and
// 0x86. On the keypad digits Shift inverts Num Lock: just one of the two gives a digit, both or
// neither give the arrow or editing key. Left Alt makes an Alt chord, but right Alt is AltGr and
// leaves the character to the text.
TEST(SdlKeys, KeyDownTable) {
  const std::vector<KeyCase> cases = {
      {"Enter", SDLK_RETURN, KMOD_NONE, Ascii(13)},
      {"keypad Enter", SDLK_KP_ENTER, KMOD_NONE, Ascii(13)},
      {"Ctrl+Enter", SDLK_RETURN, KMOD_LCTRL, Ascii(10)},
      {"Esc", SDLK_ESCAPE, KMOD_NONE, Ascii(27)},
      {"Backspace", SDLK_BACKSPACE, KMOD_NONE, Ascii(8)},
      {"Tab", SDLK_TAB, KMOD_NONE, Ascii(9)},
      {"Shift+Tab", SDLK_TAB, KMOD_LSHIFT, Ext(0x0F)},
      {"Ctrl+C", SDLK_c, KMOD_LCTRL, Ascii(3)},
      {"Ctrl+Shift+C", SDLK_c, KMOD_RCTRL | KMOD_LSHIFT, Ascii(3)},
      {"Ctrl+A", SDLK_a, KMOD_LCTRL, Ascii(1)},
      {"Ctrl+Z", SDLK_z, KMOD_RCTRL, Ascii(26)},
      {"Ctrl+[", SDLK_LEFTBRACKET, KMOD_LCTRL, Ascii(27)},
      {"Ctrl+2 is NUL", SDLK_2, KMOD_LCTRL, Ext(0x03)},
      {"Ctrl+period means nothing", SDLK_PERIOD, KMOD_LCTRL, kNothing},
      {"letter types text", SDLK_a, KMOD_NONE, kText},
      {"Shift+letter types text", SDLK_a, KMOD_LSHIFT, kText},
      {"digit types text", SDLK_5, KMOD_NONE, kText},
      {"space types text", SDLK_SPACE, KMOD_NONE, kText},
      {"AltGr+q types text", SDLK_q, KMOD_RALT, kText},
      {"layout letter types text", 0xE9, KMOD_NONE, kText},
      {"Alt+X", SDLK_x, KMOD_LALT, Ext(0x2D)},
      {"Alt+Q", SDLK_q, KMOD_LALT, Ext(0x10)},
      {"Alt+M", SDLK_m, KMOD_LALT, Ext(0x32)},
      {"Alt+1", SDLK_1, KMOD_LALT, Ext(0x78)},
      {"Alt+0", SDLK_0, KMOD_LALT, Ext(0x81)},
      {"Alt+comma means nothing", SDLK_COMMA, KMOD_LALT, kNothing},
      {"Delete is not 0x7F", SDLK_DELETE, KMOD_NONE, Ext(0x53)},
      {"Insert", SDLK_INSERT, KMOD_NONE, Ext(0x52)},
      {"Home", SDLK_HOME, KMOD_NONE, Ext(0x47)},
      {"End", SDLK_END, KMOD_NONE, Ext(0x4F)},
      {"PgUp", SDLK_PAGEUP, KMOD_NONE, Ext(0x49)},
      {"PgDn", SDLK_PAGEDOWN, KMOD_NONE, Ext(0x51)},
      {"Up", SDLK_UP, KMOD_NONE, Ext(0x48)},
      {"Down", SDLK_DOWN, KMOD_NONE, Ext(0x50)},
      {"Left", SDLK_LEFT, KMOD_NONE, Ext(0x4B)},
      {"Right", SDLK_RIGHT, KMOD_NONE, Ext(0x4D)},
      {"Shift+Up is Up", SDLK_UP, KMOD_LSHIFT, Ext(0x48)},
      {"Ctrl+Left", SDLK_LEFT, KMOD_LCTRL, Ext(0x73)},
      {"Ctrl+Right", SDLK_RIGHT, KMOD_LCTRL, Ext(0x74)},
      {"Ctrl+End", SDLK_END, KMOD_LCTRL, Ext(0x75)},
      {"Ctrl+PgDn", SDLK_PAGEDOWN, KMOD_LCTRL, Ext(0x76)},
      {"Ctrl+Home", SDLK_HOME, KMOD_LCTRL, Ext(0x77)},
      {"Ctrl+PgUp", SDLK_PAGEUP, KMOD_LCTRL, Ext(0x84)},
      {"F1", SDLK_F1, KMOD_NONE, Ext(0x3B)},
      {"F10", SDLK_F10, KMOD_NONE, Ext(0x44)},
      {"F11", SDLK_F11, KMOD_NONE, Ext(0x85)},
      {"F12", SDLK_F12, KMOD_NONE, Ext(0x86)},
      {"Shift+F1", SDLK_F1, KMOD_LSHIFT, Ext(0x54)},
      {"Shift+F10", SDLK_F10, KMOD_RSHIFT, Ext(0x5D)},
      {"Ctrl+F1", SDLK_F1, KMOD_LCTRL, Ext(0x5E)},
      {"Alt+F10", SDLK_F10, KMOD_LALT, Ext(0x71)},
      {"Shift+F12", SDLK_F12, KMOD_LSHIFT, Ext(0x88)},
      {"keypad 8 without Num Lock", SDLK_KP_8, KMOD_NONE, Ext(0x48)},
      {"keypad 1 without Num Lock", SDLK_KP_1, KMOD_NONE, Ext(0x4F)},
      {"keypad 0 without Num Lock", SDLK_KP_0, KMOD_NONE, Ext(0x52)},
      {"keypad point without Num Lock", SDLK_KP_PERIOD, KMOD_NONE, Ext(0x53)},
      {"keypad 5 without Num Lock", SDLK_KP_5, KMOD_NONE, kNothing},
      {"keypad 8 with Num Lock", SDLK_KP_8, KMOD_NUM, Ascii('8')},
      {"keypad point with Num Lock", SDLK_KP_PERIOD, KMOD_NUM, Ascii('.')},
      {"Shift inverts Num Lock", SDLK_KP_8, KMOD_NUM | KMOD_LSHIFT, Ext(0x48)},
      {"Shift+keypad 3 is a digit", SDLK_KP_3, KMOD_LSHIFT, Ascii('3')},
      {"Ctrl+keypad 4", SDLK_KP_4, KMOD_LCTRL, Ext(0x73)},
      {"keypad plus", SDLK_KP_PLUS, KMOD_NONE, Ascii('+')},
      {"keypad divide", SDLK_KP_DIVIDE, KMOD_NUM, Ascii('/')},
      {"Ctrl+Pause is Ctrl-Break", SDLK_PAUSE, KMOD_LCTRL, Key(KeyInput::Break())},
      {"Pause alone is nothing", SDLK_PAUSE, KMOD_NONE, kNothing},
      {"Shift alone is nothing", SDLK_LSHIFT, KMOD_LSHIFT, kNothing},
      {"Caps Lock is nothing", SDLK_CAPSLOCK, KMOD_NONE, kNothing},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(MapKeyDown(c.sym, c.mod), c.expected) << c.name;
  }
}

TEST(SdlKeys, TextKeepsPrintableAsciiOnly) {
  // The literal is split because a hex escape takes in every hex digit that follows, so a '1'
  // straight after \xA9 would become part of the escape. Both bytes of the non-ASCII character
  // must vanish, and so must 0x7F, which lies just above '~', the last printable code.
  const std::vector<KeyInput> keys = MapTextInput(
      "aZ~ \xC3\xA9"
      "1\x7F");
  std::vector<std::uint8_t> codes;
  for (const KeyInput& key : keys) {
    // The final comparison looks at codes alone, so an extended key with a matching number would
    // slip through without this check.
    EXPECT_FALSE(key.extended);
    codes.push_back(key.code);
  }
  EXPECT_EQ(codes, (std::vector<std::uint8_t>{'a', 'Z', '~', ' ', '1'}));
}

// Runs events through one translator: "k" = KEYDOWN, "t" = TEXTINPUT.
struct Event {
  // Any kind other than 'k' is handled as text. The defaults let a key-down leave out its
  // modifiers and text.
  char kind;
  SDL_Keycode sym = 0;
  std::uint16_t mod = 0;
  const char* text = "";
};

// One translator serves the whole sequence, since it has to remember the last key-down when the
// text arrives. A new one for each call keeps that memory from reaching the next case.
std::vector<KeyInput> Translate(const std::vector<Event>& events) {
  KeyTranslator translator;
  std::vector<KeyInput> out;
  for (const Event& e : events) {
    if (e.kind == 'k') {
      if (auto key = translator.KeyDown(e.sym, e.mod)) out.push_back(*key);
    } else {
      // One text event can give several keys or none, unlike a key-down, which gives at most one.
      for (KeyInput key : translator.Text(e.text)) out.push_back(key);
    }
  }
  return out;
}

// The dropping of text must end with the next key-down, not with the next text. In the Alt+X, Y
// case no text follows the X at all; if the translator still waited to drop one, it would swallow
// the "y" and only 0x2D would come out.
TEST(SdlKeys, TranslatorInEventOrder) {
  struct SequenceCase {
    const char* name;
    std::vector<Event> events;
    std::vector<KeyInput> expected;
  };
  const std::vector<SequenceCase> cases = {
      {"a letter comes from its text", {{'k', SDLK_a}, {'t', 0, 0, "a"}}, {KeyInput::Ascii('a')}},
      {"Alt+X drops its text",
       {{'k', SDLK_LALT, KMOD_LALT}, {'k', SDLK_x, KMOD_LALT}, {'t', 0, 0, "x"}},
       {KeyInput::Extended(0x2D)}},
      {"Alt+comma gives nothing, not a comma",
       {{'k', SDLK_COMMA, KMOD_LALT}, {'t', 0, 0, ","}},
       {}},
      {"keypad digit with Num Lock is one key, not two",
       {{'k', SDLK_KP_7, KMOD_NUM}, {'t', 0, 0, "7"}},
       {KeyInput::Ascii('7')}},
      {"Shift pressed first does not eat the letter",
       {{'k', SDLK_LSHIFT, KMOD_LSHIFT}, {'k', SDLK_b, KMOD_LSHIFT}, {'t', 0, 0, "B"}},
       {KeyInput::Ascii('B')}},
      {"after a dropped text the next letter counts",
       {{'k', SDLK_x, KMOD_LALT}, {'k', SDLK_y}, {'t', 0, 0, "y"}},
       {KeyInput::Extended(0x2D), KeyInput::Ascii('y')}},
      {"a key without text does not eat the next key's text",
       {{'k', SDLK_F1}, {'k', SDLK_c}, {'t', 0, 0, "c"}},
       {KeyInput::Extended(0x3B), KeyInput::Ascii('c')}},
      {"AltGr text is kept", {{'k', SDLK_q, KMOD_RALT}, {'t', 0, 0, "@"}}, {KeyInput::Ascii('@')}},
      {"Ctrl+C, Enter, Esc",
       {{'k', SDLK_c, KMOD_LCTRL}, {'k', SDLK_RETURN}, {'k', SDLK_ESCAPE}},
       {KeyInput::Ascii(3), KeyInput::Ascii(13), KeyInput::Ascii(27)}},
  };
  for (const SequenceCase& c : cases) {
    // Comparing whole vectors checks order and count too, so a key that comes twice fails as
    // surely as a missing one.
    EXPECT_EQ(Translate(c.events), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace veldan
