#pragma once
// --text: a depth map of text in any TrueType or OpenType font, shaped (joined
// scripts, ligatures) and laid out right to left where the script is, line by line.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/relief/relief.h"

namespace veldan {

struct TextSettings {
  std::string text;  // UTF-8; lines end at a newline or the two characters \n
  std::string font;  // a font file; empty: DefaultFont()
  int fontSize = 0;  // pixels from line to line's em; 0: the largest that fits
  ReliefProfile profile = ReliefProfile::kFlat;
  int width = 640;
  int height = 480;
};

// A fault of the text or the font, said in full ("FILE: not a font ...").
class TextError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TextDepth {
  std::vector<std::uint8_t> depth;     // width x height, top row first: 0 far, 255 near
  std::vector<std::uint8_t> coverage;  // the letters' ink, 0..255
  int fontSize = 0;                    // the size drawn at
  bool cut = false;                    // the text passes the map's edges
};

// The installed DejaVu Sans, or nothing.
std::optional<std::string> DefaultFont();

// TextError for text that is not UTF-8, a font that cannot be read, or no font.
TextDepth DrawText(const TextSettings& settings);

}  // namespace veldan
