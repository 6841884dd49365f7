#pragma once
// The names of the patterns the renderer makes itself: noise=white|pink|brown[,grey]
// and dots=N.
#include <optional>
#include <stdexcept>
#include <string_view>

#include "core/patterns/noise_tile.h"

namespace veldan {

struct GeneratedPattern {
  enum class Kind { kNoise, kDots } kind = Kind::kNoise;
  NoiseColour noise = NoiseColour::kPink;
  bool grey = false;  // noise: one channel
  int colours = 0;    // dots: 2..256
};

// nullopt when `text` names no generated pattern (it is a file's name);
// std::invalid_argument, saying what is taken, for noise= or dots= with a bad value.
std::optional<GeneratedPattern> ParseGeneratedPattern(std::string_view text);

}  // namespace veldan
