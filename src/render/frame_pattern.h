#pragma once
// Numbered pictures named by a printf-style pattern ("frame%04d.png"), as 3D programs
// and depth cameras write their frames. The pattern is read here, never handed to a
// formatting function: one %d or %0Nd, %% for a percent sign, nothing else after a %.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace veldan {

struct FramePattern {
  std::string before;  // the name before the number
  std::string after;   // and after it
  int digits = 0;      // %0Nd: at least N digits, zeros in front
  std::string Name(std::int64_t number) const;
};

// A DEPTH name that is no file but holds a % is a pattern.
bool IsFramePattern(const std::string& name);

// The pattern `text` spells; UsageError naming what is wrong with it.
FramePattern ParseFramePattern(const std::string& text);

// The pattern's files in order: from the first number of 0 to 4 that names a file, up to
// the first number after it that names none. ImageError when none of 0 to 4 does.
std::vector<std::string> PatternFiles(const FramePattern& pattern);

}  // namespace veldan
