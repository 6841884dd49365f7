#include "platform/window/sdl_keys.h"

#include <array>
#include <cstddef>

#include "pc/key_codes.h"
namespace veldan {
namespace {

enum class Shift { kNone, kShift, kCtrl, kAlt };

// PC scan codes of one extended key, plain and with each modifier (0: none).
struct ExtendedCodes {
  std::uint8_t plain;
  std::uint8_t shift;
  std::uint8_t ctrl;
  std::uint8_t alt;
};

constexpr ExtendedCodes kHome{0x47, 0x47, 0x77, 0x97};
constexpr ExtendedCodes kUp{0x48, 0x48, 0x8D, 0x98};
constexpr ExtendedCodes kPgUp{0x49, 0x49, 0x84, 0x99};
constexpr ExtendedCodes kLeft{0x4B, 0x4B, 0x73, 0x9B};
constexpr ExtendedCodes kRight{0x4D, 0x4D, 0x74, 0x9D};
constexpr ExtendedCodes kEnd{0x4F, 0x4F, 0x75, 0x9F};
constexpr ExtendedCodes kDown{0x50, 0x50, 0x91, 0xA0};
constexpr ExtendedCodes kPgDn{0x51, 0x51, 0x76, 0xA1};
constexpr ExtendedCodes kIns{0x52, 0x52, 0x92, 0xA2};
constexpr ExtendedCodes kDel{0x53, 0x53, 0x93, 0xA3};

// Alt+letter gives the scan code of the letter's key on the PC keyboard.
constexpr std::array<std::uint8_t, 26> kLetterScan = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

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
KeyDownMeaning Nothing() {
  return KeyDownMeaning{std::nullopt, false};
}
KeyDownMeaning TextFollows() {
  return KeyDownMeaning{std::nullopt, true};
}

KeyDownMeaning Extended(const ExtendedCodes& codes, Shift shift) {
  std::uint8_t scan = codes.plain;
  if (shift == Shift::kShift) scan = codes.shift;
  if (shift == Shift::kCtrl) scan = codes.ctrl;
  if (shift == Shift::kAlt) scan = codes.alt;
  return Key(KeyInput::Extended(scan));
}

KeyDownMeaning FunctionKey(int n, Shift shift) {  // n = 1..12
  if (n <= 10) {
    const int offset = n - 1;
    int base = 0x3B;
    if (shift == Shift::kShift) base = 0x54;
    if (shift == Shift::kCtrl) base = 0x5E;
    if (shift == Shift::kAlt) base = 0x68;
    return Key(KeyInput::Extended(static_cast<std::uint8_t>(base + offset)));
  }
  const int offset = n - 11;
  int base = 0x85;
  if (shift == Shift::kShift) base = 0x87;
  if (shift == Shift::kCtrl) base = 0x89;
  if (shift == Shift::kAlt) base = 0x8B;
  return Key(KeyInput::Extended(static_cast<std::uint8_t>(base + offset)));
}

// Ctrl with a printable key: the control codes the PC keyboard can make.
KeyDownMeaning CtrlPrintable(SDL_Keycode sym) {
  if (sym >= 'a' && sym <= 'z')
    return Key(KeyInput::Ascii(static_cast<std::uint8_t>(sym - 'a' + 1)));
  switch (sym) {
    case '[':
      return Key(KeyInput::Ascii(key::kEsc));
    case '\\':
      return Key(KeyInput::Ascii(28));
    case ']':
      return Key(KeyInput::Ascii(29));
    case '6':
      return Key(KeyInput::Ascii(30));
    case '-':
      return Key(KeyInput::Ascii(31));
    case '2':
      return Key(KeyInput::Extended(0x03));  // Ctrl+@ is the NUL character
    case ' ':
      return Key(KeyInput::Ascii(' '));
    default:
      return Nothing();
  }
}

KeyDownMeaning AltPrintable(SDL_Keycode sym) {
  if (sym >= 'a' && sym <= 'z') return Key(KeyInput::Extended(kLetterScan[sym - 'a']));
  if (sym >= '1' && sym <= '9')
    return Key(KeyInput::Extended(static_cast<std::uint8_t>(0x78 + sym - '1')));
  switch (sym) {
    case '0':
      return Key(KeyInput::Extended(0x81));
    case '-':
      return Key(KeyInput::Extended(0x82));
    case '=':
      return Key(KeyInput::Extended(0x83));
    case ' ':
      return Key(KeyInput::Ascii(' '));
    default:
      return Nothing();
  }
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
    const ExtendedCodes* codes;
  };
  static constexpr std::array<Pad, 11> kPad = {{
      {SDLK_KP_0, '0', &kIns},
      {SDLK_KP_1, '1', &kEnd},
      {SDLK_KP_2, '2', &kDown},
      {SDLK_KP_3, '3', &kPgDn},
      {SDLK_KP_4, '4', &kLeft},
      {SDLK_KP_5, '5', nullptr},
      {SDLK_KP_6, '6', &kRight},
      {SDLK_KP_7, '7', &kHome},
      {SDLK_KP_8, '8', &kUp},
      {SDLK_KP_9, '9', &kPgUp},
      {SDLK_KP_PERIOD, '.', &kDel},
  }};
  for (const Pad& pad : kPad) {
    if (pad.sym != sym) continue;
    if (digits && shift == Shift::kNone)
      return Key(KeyInput::Ascii(static_cast<std::uint8_t>(pad.digit)));
    if (pad.codes == nullptr) return Nothing();  // the centre key moves nothing
    return Extended(*pad.codes, shift);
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
      return Extended(kDel, shift);
    case SDLK_INSERT:
      return Extended(kIns, shift);
    case SDLK_HOME:
      return Extended(kHome, shift);
    case SDLK_END:
      return Extended(kEnd, shift);
    case SDLK_PAGEUP:
      return Extended(kPgUp, shift);
    case SDLK_PAGEDOWN:
      return Extended(kPgDn, shift);
    case SDLK_UP:
      return Extended(kUp, shift);
    case SDLK_DOWN:
      return Extended(kDown, shift);
    case SDLK_LEFT:
      return Extended(kLeft, shift);
    case SDLK_RIGHT:
      return Extended(kRight, shift);
    default:
      break;
  }
  if (sym >= SDLK_F1 && sym <= SDLK_F12)
    return FunctionKey(static_cast<int>(sym - SDLK_F1) + 1, shift);
  if ((sym >= SDLK_KP_1 && sym <= SDLK_KP_PERIOD) || sym == SDLK_KP_DIVIDE ||
      sym == SDLK_KP_MULTIPLY || sym == SDLK_KP_MINUS || sym == SDLK_KP_PLUS ||
      sym == SDLK_KP_ENTER) {
    return KeypadKey(sym, mod, shift);
  }
  if (sym >= 0x20 && sym < 0x7F) {
    if (shift == Shift::kCtrl) return CtrlPrintable(sym);
    if (shift == Shift::kAlt) return AltPrintable(sym);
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
