#pragma once
// Gives the terminal back on every way out, including those that skip destructors.
#include <string_view>

namespace veldan {

// Saves the terminal's settings (call before curses changes them). From then on
// std::exit, an exception that ends the program, or a crash restores them.
void ArmTerminalGuard();
// Records what to write to leave the full-screen mode in an emergency (the
// terminal's own "leave" sequences); at most a few hundred bytes are kept.
void SetTerminalLeaveSequence(std::string_view sequence);
// The terminal has been restored properly; the guard stands down.
void DisarmTerminalGuard();

}  // namespace veldan
