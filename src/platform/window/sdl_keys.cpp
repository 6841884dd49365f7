#include "platform/window/sdl_keys.h"

#include <array>
#include <cstddef>

#include "pc/key_codes.h"
#include "pc/pc_keyboard.h"

namespace veldan {
namespace {

using Shift = KeyShift;

Shift ShiftOf(std::uint16_t mod) {
  // Left Alt is the PC's Alt; Right Alt is AltGr, which types characters.
  if ((mod & KMOD_LALT) != 0) return Shift::kAlt;
  if ((mod & KMOD_CTRL) != 0) return Shift::kCtrl;
  if ((mod & KMOD_SHIFT) != 0) return Shift::kShift;
  return Shift::kNone;
}

KeyDownMeaning Key(KeyInput key) {
  return KeyDownMeaning{key, false};
}
KeyDownMeaning Key(std::optional<KeyInput> key) {
  return KeyDownMeaning{key, false};
}
KeyDownMeaning Nothing() {
  return KeyDownMeaning{std::nullopt, false};
}
KeyDownMeaning TextFollows() {
  return KeyDownMeaning{std::nullopt, true};
}

KeyDownMeaning Extended(NavigationKey key, Shift shift) {
  return Key(NavigationKeyCode(key, shift));
}

// A keypad key: a digit or the point when Num Lock (inverted by Shift) says so,
// otherwise the cursor key printed on it. Taken here, not from its text, so that it
// works the same whether or not the system sends text for it.
KeyDownMeaning KeypadKey(SDL_Keycode sym, std::uint16_t mod, Shift shift) {
  const bool numLock = (mod & KMOD_NUM) != 0;
  const bool digits = numLock != ((mod & KMOD_SHIFT) != 0);
  if (shift == Shift::kShift) shift = Shift::kNone;  // Shift only flips Num Lock here
  struct Pad {
    SDL_Keycode sym;
    char digit;
    std::optional<NavigationKey> key;
  };
  static constexpr std::array<Pad, 11> kPad = {{
      {SDLK_KP_0, '0', NavigationKey::kIns},
      {SDLK_KP_1, '1', NavigationKey::kEnd},
      {SDLK_KP_2, '2', NavigationKey::kDown},
      {SDLK_KP_3, '3', NavigationKey::kPgDn},
      {SDLK_KP_4, '4', NavigationKey::kLeft},
      {SDLK_KP_5, '5', std::nullopt},
      {SDLK_KP_6, '6', NavigationKey::kRight},
      {SDLK_KP_7, '7', NavigationKey::kHome},
      {SDLK_KP_8, '8', NavigationKey::kUp},
      {SDLK_KP_9, '9', NavigationKey::kPgUp},
      {SDLK_KP_PERIOD, '.', NavigationKey::kDel},
  }};
  for (const Pad& pad : kPad) {
    if (pad.sym != sym) continue;
    if (digits && shift == Shift::kNone)
      return Key(KeyInput::Ascii(static_cast<std::uint8_t>(pad.digit)));
    if (!pad.key) return Nothing();  // the centre key moves nothing
    return Extended(*pad.key, shift);
  }
  switch (sym) {
    case SDLK_KP_ENTER:
      return Key(KeyInput::Ascii(shift == Shift::kCtrl ? 10 : key::kEnter));
    case SDLK_KP_DIVIDE:
      return Key(KeyInput::Ascii('/'));
    case SDLK_KP_MULTIPLY:
      return Key(KeyInput::Ascii('*'));
    case SDLK_KP_MINUS:
      return Key(KeyInput::Ascii('-'));
    case SDLK_KP_PLUS:
      return Key(KeyInput::Ascii('+'));
    default:
      return Nothing();
  }
}

}  // namespace

KeyDownMeaning MapKeyDown(SDL_Keycode sym, std::uint16_t mod) {
  const Shift shift = ShiftOf(mod);
  switch (sym) {
    case SDLK_RETURN:
      if (shift == Shift::kAlt) return Key(KeyInput::Extended(0x1C));
      return Key(KeyInput::Ascii(shift == Shift::kCtrl ? 10 : key::kEnter));
    case SDLK_ESCAPE:
      return Key(KeyInput::Ascii(key::kEsc));
    case SDLK_BACKSPACE:
      if (shift == Shift::kAlt) return Key(KeyInput::Extended(0x0E));
      return Key(KeyInput::Ascii(shift == Shift::kCtrl ? 127 : key::kBackspace));
    case SDLK_TAB:
      if (shift == Shift::kShift) return Key(KeyInput::Extended(0x0F));
      if (shift == Shift::kCtrl) return Key(KeyInput::Extended(0x94));
      if (shift == Shift::kAlt) return Key(KeyInput::Extended(0xA5));
      return Key(KeyInput::Ascii(key::kTab));
    case SDLK_PAUSE:
      // Ctrl+Break and Ctrl+Pause both arrive as Pause with Ctrl held.
      return shift == Shift::kCtrl ? Key(KeyInput::Break()) : Nothing();
    case SDLK_DELETE:  // its sym is 0x7F: it is an extended key, not a character
      return Extended(NavigationKey::kDel, shift);
    case SDLK_INSERT:
      return Extended(NavigationKey::kIns, shift);
    case SDLK_HOME:
      return Extended(NavigationKey::kHome, shift);
    case SDLK_END:
      return Extended(NavigationKey::kEnd, shift);
    case SDLK_PAGEUP:
      return Extended(NavigationKey::kPgUp, shift);
    case SDLK_PAGEDOWN:
      return Extended(NavigationKey::kPgDn, shift);
    case SDLK_UP:
      return Extended(NavigationKey::kUp, shift);
    case SDLK_DOWN:
      return Extended(NavigationKey::kDown, shift);
    case SDLK_LEFT:
      return Extended(NavigationKey::kLeft, shift);
    case SDLK_RIGHT:
      return Extended(NavigationKey::kRight, shift);
    default:
      break;
  }
  if (sym >= SDLK_F1 && sym <= SDLK_F12)
    return Key(FunctionKeyCode(static_cast<int>(sym - SDLK_F1) + 1, shift));
  if ((sym >= SDLK_KP_1 && sym <= SDLK_KP_PERIOD) || sym == SDLK_KP_DIVIDE ||
      sym == SDLK_KP_MULTIPLY || sym == SDLK_KP_MINUS || sym == SDLK_KP_PLUS ||
      sym == SDLK_KP_ENTER) {
    return KeypadKey(sym, mod, shift);
  }
  if (sym >= 0x20 && sym < 0x7F) {
    if (shift == Shift::kCtrl) return Key(CtrlCharacterCode(static_cast<char>(sym)));
    if (shift == Shift::kAlt) return Key(AltCharacterCode(static_cast<char>(sym)));
    return TextFollows();
  }
  // Keys of other layouts (é, ß) type text; modifiers and the rest mean nothing.
  if (sym >= 0x80 && (sym & SDLK_SCANCODE_MASK) == 0 && shift != Shift::kCtrl &&
      shift != Shift::kAlt) {
    return TextFollows();
  }
  return Nothing();
}

std::vector<KeyInput> MapTextInput(std::string_view utf8) {
  std::vector<KeyInput> keys;
  for (char c : utf8) {
    const auto byte = static_cast<std::uint8_t>(c);
    // Every byte of a multi-byte character is 0x80 or above, so whole characters
    // outside ASCII drop out; control codes never come as text.
    if (byte >= 0x20 && byte < 0x7F) keys.push_back(KeyInput::Ascii(byte));
  }
  return keys;
}

std::optional<KeyInput> KeyTranslator::KeyDown(SDL_Keycode sym, std::uint16_t mod) {
  // Shift, Ctrl and the locks are pressed before the key they change: they must
  // not decide about text.
  switch (sym) {
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_MODE:
    case SDLK_CAPSLOCK:
    case SDLK_NUMLOCKCLEAR:
    case SDLK_SCROLLLOCK:
      return std::nullopt;
    default:
      break;
  }
  const KeyDownMeaning meaning = MapKeyDown(sym, mod);
  // A key's own text comes straight after its KEYDOWN, so the next KEYDOWN ends
  // the drop: a later key's text is never lost.
  dropText_ = !meaning.textFollows;
  return meaning.key;
}

std::vector<KeyInput> KeyTranslator::Text(std::string_view utf8) {
  if (dropText_) {
    dropText_ = false;
    return {};
  }
  return MapTextInput(utf8);
}

}  // namespace veldan
