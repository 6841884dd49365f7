#pragma once
// The stereogram row algorithm: one depth row and one pattern row in, one row of
// the hidden image out. Pure: no I/O, no graphics.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace veldan {

enum class Symmetry { kLtr, kSymm, kRtl };
enum class HideType { kNormal, kInvert };

struct HiddenRowSettings {
  double zScale = 1.0;
  std::int16_t repeatScale = 0;
  std::int16_t patternWidth = 0;
  Symmetry symmetry = Symmetry::kSymm;
  HideType hideType = HideType::kNormal;
};

// The working rows of a run, kept for its length (the shift table depends only
// on the settings, so it is made once per run).
struct HiddenRowWork {
  static constexpr int kFirst = -511;
  static constexpr int kLast = 2558;
  std::array<std::int16_t, kLast - kFirst + 1> colorRow{};
  std::array<std::int16_t, kLast - kFirst + 1> shiftRow{};
  int centerX = 0;
  int halfRepeat = 0;
};

}  // namespace veldan
