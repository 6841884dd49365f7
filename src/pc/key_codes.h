#pragma once
// The PC's key codes the program and its presenters name.
#include <cstdint>

namespace veldan::key {

inline constexpr std::uint8_t kExtended = 0;  // the first code of an extended key
inline constexpr std::uint8_t kCtrlC = 3;
inline constexpr std::uint8_t kBackspace = 8;
inline constexpr std::uint8_t kTab = 9;
inline constexpr std::uint8_t kEnter = 13;
inline constexpr std::uint8_t kEsc = 27;

}  // namespace veldan::key
