#pragma once
// A hidden image too large to hold revealed in bands of rows: a first pass over strips
// of rows spread down the picture settles what the whole picture shares (the
// separations searched, the far plane, where the depths were placed, the grey ramp);
// a second reads the rows again, reveals each band with a margin of rows above and
// below it and hands on the band's own rows at once.
#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "render/reveal.h"

namespace veldan {

// The rows of a band, and the rows either side of it revealed with it and dropped: the
// matches, the filling and the smoothings near a band's edge see the rows beyond it.
struct BandRows {
  int rows = 0;       // with the margins; 0: by the picture's width, within kBandPixels
  int margin = 16;    // each side
  int probeRows = 0;  // of the first pass's strips, all told; 0: twice `rows`
};

// About the most pixels a band and its margins take at once.
inline constexpr std::int64_t kBandPixels = std::int64_t{1} << 20;

// Receives revealed row y (top row first, in order) as grey bytes, near bright.
using GreyRowSink = std::function<void(int y, std::span<const std::uint8_t> row)>;

// Reveals the picture at `path`, read twice; the result holds the figures but no
// pixels (they went to `sink`). ImageError when it cannot be read.
Revealed RevealInBands(const std::string& path, const RevealSettings& settings,
                       const BandRows& bands, const std::atomic<bool>& cancel,
                       const std::function<void(double)>& progress, const GreyRowSink& sink);

}  // namespace veldan
