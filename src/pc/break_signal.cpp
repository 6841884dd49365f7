#include "pc/break_signal.h"

#include <csignal>
#include <initializer_list>

namespace veldan {
namespace {
// The one piece of process-wide state: a signal handler can reach nothing else.
volatile std::sig_atomic_t breakFlag = 0;

extern "C" void OnBreakSignal(int) {
  breakFlag = 1;
}
}  // namespace

void InstallBreakSignals() {
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(sig, OnBreakSignal);
}

bool TakeBreakSignal() {
  if (breakFlag == 0) return false;
  breakFlag = 0;
  return true;
}

void RaiseBreakSignal() {
  breakFlag = 1;
}

}  // namespace veldan
