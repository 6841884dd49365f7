#include "render/wide_range.h"

#include <algorithm>

namespace veldan {

void WideRange::Take(std::span<const std::uint16_t> samples) {
  for (const std::uint16_t v : samples) {
    low_ = std::min(low_, v);
    high_ = std::max(high_, v);
  }
}

void WideRange::Map(std::span<const std::uint16_t> samples, std::span<std::uint8_t> depths) const {
  const std::uint32_t span = high_ > low_ ? high_ - low_ : 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // A sample outside the range (a file changed since the first pass) is held to it.
    const std::uint32_t v = std::clamp(samples[i], low_, std::max(low_, high_)) - low_;
    depths[i] = span == 0 ? 0 : static_cast<std::uint8_t>((v * 255 + span / 2) / span);
  }
}

}  // namespace veldan
