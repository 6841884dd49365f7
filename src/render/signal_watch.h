#pragma once
// Signals that end a render are taken by a thread of their own, which raises the flag
// the render checks: the render then removes its new file and stops. Where the run does
// not stop within a moment (blocked on a read, a write or in work that does not look at
// the flag), the process is ended for it.
#include <signal.h>

#include <atomic>
#include <string>
#include <thread>

#include "render/abrupt_end.h"

namespace veldan {

class SignalWatch {
 public:
  // Made on the main thread before any other starts, so that every thread leaves
  // SIGINT, SIGTERM and SIGHUP to the watch.
  SignalWatch();
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;
  const std::atomic<bool>& Cancel() const { return cancel_; }
  int Signal() const { return signal_.load(); }
  // Says that `output` was not made; the exit code of the signal heard.
  int Interrupted(const std::string& output) const;

 private:
  // Whether the run is over within the grace (a second signal cuts it short).
  bool StoppedInTime();

  AbruptEnd end_;  // made on the main thread, the one it ends
  sigset_t set_{};
  std::atomic<bool> cancel_{false};
  std::atomic<bool> stopping_{false};
  std::atomic<int> signal_{0};
  std::thread thread_;
};

}  // namespace veldan
