#include "render/signal_watch.h"

#include <pthread.h>

#include <cerrno>
#include <ctime>

#include "render/options.h"

namespace veldan {

#ifdef __EMSCRIPTEN__
// A browser tab sends no signals and has no second thread to wait for them.
SignalWatch::SignalWatch() = default;
SignalWatch::~SignalWatch() = default;
#else
SignalWatch::SignalWatch() {
  sigemptyset(&set_);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGUSR1}) sigaddset(&set_, s);
  pthread_sigmask(SIG_BLOCK, &set_, nullptr);
  thread_ = std::thread([this] {
    for (;;) {
      int got = 0;
      if (sigwait(&set_, &got) != 0) continue;
      if (got == SIGUSR1 && stopping_.load()) return;
      if (got != SIGUSR1) {
        int none = 0;
        signal_.compare_exchange_strong(none, got);  // the first is the one told
        cancel_.store(true);
        if (StoppedInTime()) return;
        // The main thread ends the process; this one waits to be stopped like any.
        end_.Now(signal_.load());
      }
    }
  });
}

SignalWatch::~SignalWatch() {
  stopping_.store(true);
  pthread_kill(thread_.native_handle(), SIGUSR1);
  thread_.join();
}
#endif

int SignalWatch::Interrupted(const std::string& output) const {
  Report("interrupted: " + output + " was not made");
  return 128 + Signal();
}

#ifndef __EMSCRIPTEN__
bool SignalWatch::StoppedInTime() {
  constexpr timespec kGrace{0, 250'000'000};
  for (;;) {
    const int got = sigtimedwait(&set_, nullptr, &kGrace);
    if (got < 0 && errno == EINTR) continue;
    if (got == SIGUSR1 && !stopping_.load()) continue;
    return got == SIGUSR1;
  }
}
#endif

}  // namespace veldan
