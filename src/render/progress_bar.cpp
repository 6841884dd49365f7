/*
 * Draws progress by rewriting one line of standard error. Rows and Frames ask Due whether to draw,
 * then Draw puts the label set by StartFile before the bar. The initial wait runs from
 * construction, not from each StartFile.
 */
#include "render/progress_bar.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace veldan {
namespace {

constexpr auto kShowAfter = std::chrono::milliseconds(500);
constexpr auto kRedrawEvery = std::chrono::milliseconds(100);
constexpr int kBarWidth = 30;

std::string Bar(std::int64_t done, std::int64_t total) {
  // Multiplied before dividing, or the result would stay 0 until the end: 50 of 200 fills 7 of 30
  // marks. The total must not be zero.
  const int filled = static_cast<int>(done * kBarWidth / total);
  std::string bar(static_cast<std::size_t>(filled), '#');
  bar.resize(kBarWidth, '.');
  char percent[8];
  std::snprintf(percent, sizeof percent, "%3d%%", static_cast<int>(done * 100 / total));
  return "[" + bar + "] " + percent;
}

}  // namespace

ProgressBar::ProgressBar(bool enabled)
    : enabled_(enabled && ::isatty(STDERR_FILENO) == 1), start_(std::chrono::steady_clock::now()) {}

ProgressBar::~ProgressBar() {
  Clear();
}

void ProgressBar::StartFile(const std::string& name, int index, int count) {
  label_.clear();
  if (count > 1) {
    label_ += '[';
    label_ += std::to_string(index);
    label_ += '/';
    label_ += std::to_string(count);
    label_ += "] ";
  }
  label_ += name;
}

// Whether the bar is drawn now: after the first half second, ten times a second, and at the end.
bool ProgressBar::Due(bool last) {
  if (!enabled_) return false;
  const auto now = std::chrono::steady_clock::now();
  // The last call skips the redraw interval but not the initial wait, so short work shows nothing.
  if (now - start_ < kShowAfter || (shown_ && now - lastDrawn_ < kRedrawEvery && !last)) {
    return false;
  }
  lastDrawn_ = now;
  shown_ = true;
  return true;
}

void ProgressBar::Draw(const std::string& text) {
  // Return to the line's start and erase it, so a shorter text leaves no remains of a longer one.
  std::fprintf(stderr, "\r\033[K%s %s", label_.c_str(), text.c_str());
  std::fflush(stderr);
}

void ProgressBar::Rows(std::int64_t done, std::int64_t total) {
  if (total <= 0 || !Due(done >= total)) return;
  Draw(Bar(done, total));
}

void ProgressBar::Frames(std::int64_t done, std::int64_t total) {
  if (!Due(total > 0 && done >= total)) return;
  // Without a total there is no share to show, and without a finished frame the estimate would
  // divide by zero.
  if (total <= 0 || done <= 0) {
    Draw(std::to_string(done) + " frames");
    return;
  }
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  // If 100 of 400 frames took 20 seconds, the other 300 need 60, shown as 1:00.
  const auto left = static_cast<std::int64_t>(
      elapsed * static_cast<double>(total - done) / static_cast<double>(done) + 0.5);
  char time[32];
  std::snprintf(time, sizeof time, "  %lld:%02lld left", static_cast<long long>(left / 60),
                static_cast<long long>(left % 60));
  Draw(Bar(std::min(done, total), total) + (done < total ? time : ""));
}

void ProgressBar::Clear() {
  if (!shown_) return;
  std::fprintf(stderr, "\r\033[K");
  std::fflush(stderr);
  shown_ = false;
}

}  // namespace veldan
