#pragma once
// How long the program works between two key waits, pauses left out: the time a
// person waits for it (for the page's timing and the native benchmark beside it).
#include <chrono>

namespace veldan {

class BusySpanClock {
 public:
  using Clock = std::chrono::steady_clock;
  // A key has been taken: a span starts.
  void KeyTaken() {
    start_ = Clock::now();
    paused_ = {};
  }
  // A timed pause (a beep's length, a delay) is not the program's work.
  void PauseBegins() { pauseStart_ = Clock::now(); }
  void PauseEnds() { paused_ += Clock::now() - pauseStart_; }
  // The span up to now, in milliseconds.
  double SpanMs() const {
    return std::chrono::duration<double, std::milli>(Clock::now() - start_ - paused_).count();
  }

 private:
  Clock::time_point start_ = Clock::now();
  Clock::time_point pauseStart_ = start_;
  Clock::duration paused_{};
};

}  // namespace veldan
