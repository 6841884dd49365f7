#pragma once
// The progress bar on standard error: shown only on a terminal, and only once the
// work has taken more than half a second; redrawn at most ten times a second.
#include <chrono>
#include <cstdint>
#include <string>

namespace veldan {

class ProgressBar {
 public:
  explicit ProgressBar(bool enabled);
  ~ProgressBar();
  // The file now being made: `index` of `count`.
  void StartFile(const std::string& name, int index, int count);
  void Rows(std::int64_t done, std::int64_t total);
  // A video's frames: `done` of `total` (0 when unknown) and the time left at this pace.
  void Frames(std::int64_t done, std::int64_t total);
  // Removes the bar (before any other line goes to standard error).
  void Clear();

 private:
  bool Due(bool last);
  void Draw(const std::string& text);

  bool enabled_;
  bool shown_ = false;
  std::string label_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastDrawn_{};
};

}  // namespace veldan
