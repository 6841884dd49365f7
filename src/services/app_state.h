#pragma once
// The settings, file names and flags of one run of the program.
#include <cstdint>
#include <string>

namespace veldan {

struct AppState {
  bool quitRequested = false;
  bool outputCreated = false;   // a hidden-image run has ended in this run
  bool abortRequested = false;  // Esc was pressed during a long screen operation
  std::int16_t graphMode = 0;
  std::int16_t graphDriver = 0;
  std::int16_t patternWidth = 0;
  std::int16_t repeatScale = 0;
  std::int16_t videoMode = 0;
  std::string inputName;   // at most 12 characters, as found on disk, or "NUL"
  std::string outputName;  // as typed
  std::string patternName;
  std::string colorMapName;
  double zScale = 0.0;   // 0..2
  std::string symmetry;  // "LTR", "SYMM" or "RTL"
  std::string hideType;  // "NORMAL" or "INVERT"
};

inline constexpr std::size_t kMaxFileName = 12;

}  // namespace veldan
