#include "pc/pc_keyboard.h"

#include <array>
#include <cstddef>

namespace veldan {
namespace {

// PC scan codes of one extended key, plain and with each modifier.
struct ExtendedCodes {
  std::uint8_t plain;
  std::uint8_t shift;
  std::uint8_t ctrl;
  std::uint8_t alt;
};

// In the order of NavigationKey.
constexpr std::array<ExtendedCodes, 10> kNavigation = {{
    {0x47, 0x47, 0x77, 0x97},  // Home
    {0x48, 0x48, 0x8D, 0x98},  // Up
    {0x49, 0x49, 0x84, 0x99},  // PgUp
    {0x4B, 0x4B, 0x73, 0x9B},  // Left
    {0x4D, 0x4D, 0x74, 0x9D},  // Right
    {0x4F, 0x4F, 0x75, 0x9F},  // End
    {0x50, 0x50, 0x91, 0xA0},  // Down
    {0x51, 0x51, 0x76, 0xA1},  // PgDn
    {0x52, 0x52, 0x92, 0xA2},  // Ins
    {0x53, 0x53, 0x93, 0xA3},  // Del
}};

// Alt+letter gives the scan code of the letter's key on the PC keyboard.
constexpr std::array<std::uint8_t, 26> kLetterScan = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

std::uint8_t Pick(const ExtendedCodes& codes, KeyShift shift) {
  switch (shift) {
    case KeyShift::kShift:
      return codes.shift;
    case KeyShift::kCtrl:
      return codes.ctrl;
    case KeyShift::kAlt:
      return codes.alt;
    case KeyShift::kNone:
      break;
  }
  return codes.plain;
}

}  // namespace

KeyInput NavigationKeyCode(NavigationKey key, KeyShift shift) {
  return KeyInput::Extended(Pick(kNavigation[static_cast<std::size_t>(key)], shift));
}

KeyInput FunctionKeyCode(int n, KeyShift shift) {
  // F1..F10 run in blocks of ten per modifier; F11 and F12 came later, in pairs.
  const ExtendedCodes base =
      n <= 10 ? ExtendedCodes{0x3B, 0x54, 0x5E, 0x68} : ExtendedCodes{0x85, 0x87, 0x89, 0x8B};
  const int offset = n <= 10 ? n - 1 : n - 11;
  return KeyInput::Extended(static_cast<std::uint8_t>(Pick(base, shift) + offset));
}

std::optional<KeyInput> CtrlCharacterCode(char c) {
  if (c >= 'a' && c <= 'z') return KeyInput::Ascii(static_cast<std::uint8_t>(c - 'a' + 1));
  switch (c) {
    case '[':
      return KeyInput::Ascii(27);
    case '\\':
      return KeyInput::Ascii(28);
    case ']':
      return KeyInput::Ascii(29);
    case '6':
      return KeyInput::Ascii(30);
    case '-':
      return KeyInput::Ascii(31);
    case '2':
      return KeyInput::Extended(0x03);  // Ctrl+@ is the NUL character
    case ' ':
      return KeyInput::Ascii(' ');
    default:
      return std::nullopt;
  }
}

std::optional<KeyInput> AltCharacterCode(char c) {
  if (c >= 'a' && c <= 'z')
    return KeyInput::Extended(kLetterScan[static_cast<std::size_t>(c - 'a')]);
  if (c >= '1' && c <= '9') return KeyInput::Extended(static_cast<std::uint8_t>(0x78 + c - '1'));
  switch (c) {
    case '0':
      return KeyInput::Extended(0x81);
    case '-':
      return KeyInput::Extended(0x82);
    case '=':
      return KeyInput::Extended(0x83);
    case ' ':
      return KeyInput::Ascii(' ');
    default:
      return std::nullopt;
  }
}

}  // namespace veldan
