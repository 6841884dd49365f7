#pragma once
// Depths of more than 8 bits (a depth camera's 16-bit grey) mapped by the range the
// whole video spans, found in a first pass over its frames: every frame maps alike, so
// a shape keeps its depth from frame to frame, and no bits are lost to a fixed scale.
#include <cstdint>
#include <span>

namespace veldan {

class WideRange {
 public:
  // Takes in a frame's samples.
  void Take(std::span<const std::uint16_t> samples);
  // The samples as depths: the lowest taken in 0, the highest 255 (all 0 when all agree).
  void Map(std::span<const std::uint16_t> samples, std::span<std::uint8_t> depths) const;

 private:
  std::uint16_t low_ = 65535;
  std::uint16_t high_ = 0;
};

}  // namespace veldan
