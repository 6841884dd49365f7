#include "platform/terminal/terminal_guard.h"

#include <curses.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "pc/fatal_signals.h"

namespace veldan {
namespace {

// Process-wide on purpose, like the break flag: a signal handler, an atexit
// handler and the terminate handler can reach nothing else.
struct Guard {
  termios saved{};
  bool haveSaved = false;
  char leave[512] = {};
  std::size_t leaveLength = 0;
  volatile std::sig_atomic_t armed = 0;
  bool installed = false;
  std::terminate_handler previousTerminate = nullptr;
};

Guard& TheGuard() {
  static Guard guard;
  return guard;
}

// Only async-signal-safe calls: this also runs inside a crash handler.
void RawRestore() {
  Guard& g = TheGuard();
  if (g.armed == 0) return;
  g.armed = 0;
  if (g.leaveLength > 0) {
    ssize_t ignored = write(STDOUT_FILENO, g.leave, g.leaveLength);
    (void)ignored;
  }
  if (g.haveSaved) tcsetattr(STDIN_FILENO, TCSADRAIN, &g.saved);
}

// Outside signal handlers curses may tidy up itself first.
void OrderlyRestore() {
  if (TheGuard().armed == 0) return;
  if (!isendwin()) endwin();
  RawRestore();
}

extern "C" void OnExit() {
  OrderlyRestore();
}

void OnTerminate() {
  OrderlyRestore();
  std::terminate_handler previous = TheGuard().previousTerminate;
  if (previous != nullptr) previous();
  std::abort();
}

}  // namespace

void ArmTerminalGuard() {
  Guard& g = TheGuard();
  g.haveSaved = tcgetattr(STDIN_FILENO, &g.saved) == 0;
  if (!g.installed) {
    g.installed = true;
    std::atexit(OnExit);
    g.previousTerminate = std::set_terminate(OnTerminate);
    // Every signal that ends the process (a crash, SIGUSR1, SIGALRM, ...) restores
    // the terminal first.
    InstallFatalSignals();
    SetFatalSignalRestore(RawRestore);
  }
  g.armed = 1;
}

void SetTerminalLeaveSequence(std::string_view sequence) {
  Guard& g = TheGuard();
  g.leaveLength = std::min(sequence.size(), sizeof g.leave);
  std::memcpy(g.leave, sequence.data(), g.leaveLength);
}

void DisarmTerminalGuard() {
  TheGuard().armed = 0;
}

}  // namespace veldan
