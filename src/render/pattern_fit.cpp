#include "render/pattern_fit.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace veldan {
namespace {

// What one output sample of a reduction takes: `count` source samples from `first`,
// each with its share of the output sample's area.
struct Span {
  int first = 0;
  std::vector<float> weights;
};

// The reduction of `from` samples to `to` (to <= from): output i covers the source
// interval [i, i + 1) x from / to.
std::vector<Span> AreaSpans(int from, int to) {
  std::vector<Span> spans(static_cast<std::size_t>(to));
  const double step = static_cast<double>(from) / to;
  for (int i = 0; i < to; ++i) {
    const double start = i * step;
    const double end = std::min<double>(from, start + step);
    Span& s = spans[static_cast<std::size_t>(i)];
    s.first = static_cast<int>(std::floor(start));
    for (int j = s.first; j < from && j < end; ++j) {
      const double covered = std::min<double>(j + 1, end) - std::max<double>(j, start);
      if (covered > 0) s.weights.push_back(static_cast<float>(covered / step));
    }
  }
  return spans;
}

}  // namespace

int PatternRepeat(int patternWidth, int pictureWidth, int given) {
  if (given > 0) return given;
  if (patternWidth <= pictureWidth / 6) return patternWidth;
  return std::min(patternWidth, std::max(30, pictureWidth / 8));
}

PatternTile ScaledDown(const PatternTile& tile, int width) {
  if (width >= tile.width || !tile.trueColor) return tile;
  const int height = std::max(
      1, static_cast<int>(std::lround(static_cast<double>(tile.height) * width / tile.width)));
  const std::vector<Span> across = AreaSpans(tile.width, width);
  const std::vector<Span> down = AreaSpans(tile.height, std::min(height, tile.height));
  // Across first, every row of the tile; then down.
  const auto w = static_cast<std::size_t>(width);
  std::vector<float> narrow(static_cast<std::size_t>(tile.height) * w * 3);
  for (int r = 0; r < tile.height; ++r) {
    const std::uint8_t* row = tile.pixels.data() + static_cast<std::size_t>(r) * tile.width * 3;
    float* out = narrow.data() + static_cast<std::size_t>(r) * w * 3;
    for (std::size_t x = 0; x < w; ++x) {
      const Span& s = across[x];
      for (std::size_t k = 0; k < s.weights.size(); ++k) {
        const std::uint8_t* c = row + (static_cast<std::size_t>(s.first) + k) * 3;
        for (int ch = 0; ch < 3; ++ch) out[3 * x + ch] += s.weights[k] * c[ch];
      }
    }
  }
  PatternTile small = tile;
  small.width = width;
  small.height = static_cast<int>(down.size());
  small.pixels.assign(static_cast<std::size_t>(small.height) * w * 3, 0);
  for (std::size_t r = 0; r < down.size(); ++r) {
    const Span& s = down[r];
    for (std::size_t i = 0; i < w * 3; ++i) {
      float sum = 0;
      for (std::size_t k = 0; k < s.weights.size(); ++k) {
        sum += s.weights[k] * narrow[(static_cast<std::size_t>(s.first) + k) * w * 3 + i];
      }
      small.pixels[r * w * 3 + i] =
          static_cast<std::uint8_t>(std::clamp(std::lround(sum), 0L, 255L));
    }
  }
  return small;
}

}  // namespace veldan
