#pragma once
// One key press as the keyboard of the PC delivers it.
#include <cstdint>

namespace veldan {

// A key press: an ASCII code, or an extended key (code 0, then its PC scan code
// at the next read). `isBreak` marks Ctrl-Break, which is not a key but a signal.
struct KeyInput {
  std::uint8_t code = 0;
  std::uint8_t scan = 0;
  bool extended = false;
  bool isBreak = false;

  static KeyInput Ascii(std::uint8_t c) { return KeyInput{c, 0, false, false}; }
  static KeyInput Extended(std::uint8_t s) { return KeyInput{0, s, true, false}; }
  static KeyInput Break() { return KeyInput{0, 0, false, true}; }
  bool operator==(const KeyInput&) const = default;
};

// PC scan codes of the extended keys the program and its presenters name.
namespace scan {
inline constexpr std::uint8_t kF1 = 0x3B;  // F1..F10 are 0x3B..0x44
inline constexpr std::uint8_t kF11 = 0x85;
inline constexpr std::uint8_t kF12 = 0x86;
inline constexpr std::uint8_t kHome = 0x47;
inline constexpr std::uint8_t kUp = 0x48;
inline constexpr std::uint8_t kPgUp = 0x49;
inline constexpr std::uint8_t kLeft = 0x4B;
inline constexpr std::uint8_t kRight = 0x4D;
inline constexpr std::uint8_t kEnd = 0x4F;
inline constexpr std::uint8_t kDown = 0x50;
inline constexpr std::uint8_t kPgDn = 0x51;
inline constexpr std::uint8_t kIns = 0x52;
inline constexpr std::uint8_t kDel = 0x53;
}  // namespace scan

}  // namespace veldan
