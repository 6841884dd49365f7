#include "render/abrupt_end.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "pc/fatal_signals.h"

namespace veldan {
namespace {

constexpr int kEndSignal = SIGUSR2;

void Say(const char* text) {
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text, std::strlen(text));
}

// Only async-signal-safe calls. The signal's value is the one that stopped the run;
// a SIGUSR2 from anywhere else ends the process as it would have without us.
extern "C" void OnEndSignal(int sig, siginfo_t* info, void*) {
  RemoveTemporaryFiles();
  if (info == nullptr || info->si_code != SI_QUEUE || info->si_pid != ::getpid()) {
    ::signal(sig, SIG_DFL);
    ::raise(sig);
    return;
  }
  // A progress bar may stand on the line.
  if (::isatty(STDERR_FILENO) == 1) Say("\r\033[K");
  Say("veldan-render: interrupted: nothing more was made\n");
  ::_exit(128 + info->si_value.sival_int);
}

}  // namespace

AbruptEnd::AbruptEnd() : main_(::pthread_self()) {
  struct sigaction action {};
  action.sa_sigaction = OnEndSignal;
  action.sa_flags = SA_SIGINFO;
  sigfillset(&action.sa_mask);
  ::sigaction(kEndSignal, &action, &earlier_);
}

AbruptEnd::~AbruptEnd() {
  ::sigaction(kEndSignal, &earlier_, nullptr);
}

void AbruptEnd::Now(int signal) {
#ifdef __EMSCRIPTEN__
  // A browser tab has one thread and sends no signals.
  (void)signal;
  (void)main_;
#else
  sigval value{};
  value.sival_int = signal;
  ::pthread_sigqueue(main_, kEndSignal, value);
#endif
}

}  // namespace veldan
