/*
 * Draws a one-line bar by rewriting the same terminal line. StartFile sets the label, Rows draws
 * when enough time has passed, and Clear wipes the line, also on destruction. The initial delay
 * counts from construction, not from each file.
 */
#include "render/progress_bar.h"

#include <unistd.h>

#include <cstdio>

namespace veldan {
namespace {

constexpr auto kShowAfter = std::chrono::milliseconds(500);
constexpr auto kRedrawEvery = std::chrono::milliseconds(100);
constexpr int kBarWidth = 30;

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

void ProgressBar::Rows(std::int64_t done, std::int64_t total) {
  if (!enabled_ || total <= 0) return;
  const auto now = std::chrono::steady_clock::now();
  // The redraw limit is waived for the last row, so a bar can reach 100%.
  if (now - start_ < kShowAfter || (shown_ && now - lastDrawn_ < kRedrawEvery && done < total))
    return;
  lastDrawn_ = now;
  shown_ = true;
  // Both figures round down: 50 of 200 rows gives 7 of 30 cells and 25%.
  const int filled = static_cast<int>(done * kBarWidth / total);
  std::string bar(static_cast<std::size_t>(filled), '#');
  bar.resize(kBarWidth, '.');
  std::fprintf(stderr, "\r\033[K%s [%s] %3d%%", label_.c_str(), bar.c_str(),
               static_cast<int>(done * 100 / total));
  std::fflush(stderr);
}

void ProgressBar::Clear() {
  // Harmless to call twice, and writes nothing if no bar is showing.
  if (!shown_) return;
  std::fprintf(stderr, "\r\033[K");
  std::fflush(stderr);
  shown_ = false;
}

}  // namespace veldan
