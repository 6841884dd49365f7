/*
 * Turns a coverage map into depths through an exact Euclidean distance transform. DistanceInside
 * pads the map with zeros, runs the one-line Transform down the columns and then along the rows of
 * the result, and takes square roots last; two separate passes are enough because a squared
 * distance is the sum of its squares in x and y. Relief thresholds the coverage, gets the
 * distances and bends them to the chosen profile.
 */
#include "core/relief/relief.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace veldan {
namespace {

// Large but finite: two far pixels then differ by 0, where two infinities would give NaN.
constexpr float kFar = 1e20f;

// The squared distance transform of one line (Felzenszwalb and Huttenlocher): each
// value becomes min over q of (p - q)^2 + f(q).
void Transform(std::vector<float>& f, std::vector<float>& d, std::vector<int>& v,
               std::vector<float>& z) {
  const int n = static_cast<int>(f.size());
  int k = 0;
  v[0] = 0;
  z[0] = -std::numeric_limits<float>::infinity();
  z[1] = std::numeric_limits<float>::infinity();
  for (int q = 1; q < n; ++q) {
    float s = 0;
    for (;;) {
      const int r = v[static_cast<std::size_t>(k)];
      // Where the parabolas rooted at r and q cross. If that is not beyond z[k], where r's stretch
      // begins, r is nowhere lowest and is dropped. For f = 0, kFar, 0, q = 2 drops r = 1 and
      // meets r = 0 at s = 1, so the line becomes 0, 1, 0.
      s = ((f[static_cast<std::size_t>(q)] + static_cast<float>(q) * q) -
           (f[static_cast<std::size_t>(r)] + static_cast<float>(r) * r)) /
          (2.0f * static_cast<float>(q - r));
      if (s > z[static_cast<std::size_t>(k)] || k == 0) break;
      --k;
    }
    if (s <= z[static_cast<std::size_t>(k)]) {
      v[0] = q;
      z[0] = -std::numeric_limits<float>::infinity();
      z[1] = std::numeric_limits<float>::infinity();
      k = 0;
      continue;
    }
    ++k;
    v[static_cast<std::size_t>(k)] = q;
    z[static_cast<std::size_t>(k)] = s;
    z[static_cast<std::size_t>(k) + 1] = std::numeric_limits<float>::infinity();
  }
  // Positions are read back in rising order, so k only moves up and the whole line takes linear
  // time.
  k = 0;
  for (int q = 0; q < n; ++q) {
    while (z[static_cast<std::size_t>(k) + 1] < static_cast<float>(q)) ++k;
    const int r = v[static_cast<std::size_t>(k)];
    d[static_cast<std::size_t>(q)] =
        static_cast<float>(q - r) * static_cast<float>(q - r) + f[static_cast<std::size_t>(r)];
  }
}

}  // namespace

std::vector<float> DistanceInside(const std::vector<std::uint8_t>& inside, int width, int height) {
  // A border of one outside pixel all round: the map's edge is outside.
  const int w = width + 2, h = height + 2;
  std::vector<float> grid(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (inside[static_cast<std::size_t>(y) * width + x] != 0) {
        grid[static_cast<std::size_t>(y + 1) * w + x + 1] = kFar;
      }
    }
  }
  const int longest = std::max(w, h);
  std::vector<float> f(static_cast<std::size_t>(longest)), d(f.size()), z(f.size() + 1);
  std::vector<int> v(f.size());
  for (int x = 0; x < w; ++x) {
    // Transform takes the line's length from f, so f must be exactly as long as the line; v and z
    // may be longer.
    f.resize(static_cast<std::size_t>(h));
    d.resize(f.size());
    for (int y = 0; y < h; ++y)
      f[static_cast<std::size_t>(y)] = grid[static_cast<std::size_t>(y) * w + x];
    Transform(f, d, v, z);
    for (int y = 0; y < h; ++y)
      grid[static_cast<std::size_t>(y) * w + x] = d[static_cast<std::size_t>(y)];
  }
  for (int y = 0; y < h; ++y) {
    f.assign(grid.begin() + static_cast<std::ptrdiff_t>(y) * w,
             grid.begin() + static_cast<std::ptrdiff_t>(y + 1) * w);
    d.resize(f.size());
    Transform(f, d, v, z);
    std::copy(d.begin(), d.end(), grid.begin() + static_cast<std::ptrdiff_t>(y) * w);
  }
  std::vector<float> distance(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      distance[static_cast<std::size_t>(y) * width + x] =
          std::sqrt(grid[static_cast<std::size_t>(y + 1) * w + x + 1]);
    }
  }
  return distance;
}

std::vector<std::uint8_t> Relief(const std::vector<std::uint8_t>& coverage, int width, int height,
                                 ReliefProfile profile) {
  if (profile == ReliefProfile::kFlat) return coverage;
  std::vector<std::uint8_t> inside(coverage.size());
  std::transform(coverage.begin(), coverage.end(), inside.begin(),
                 [](std::uint8_t c) { return static_cast<std::uint8_t>(c >= 128); });
  const std::vector<float> distance = DistanceInside(inside, width, height);
  // From the outline, half a pixel outside the first pixel in, to the widest
  // stroke's middle.
  const float widest = std::max(1.0f, *std::max_element(distance.begin(), distance.end()) - 0.5f);
  // widest is at least 1, even with nothing inside, so rise is at least 0.5 and can be divided by.
  // A stroke three pixels wide has distances 1, 2, 1 and widest 1.5: the bevel rises over 0.75 and
  // gives 170, 255, 170, the round profile 190, 255, 190.
  const float rise = profile == ReliefProfile::kBevel ? widest / 2 : widest;
  std::vector<std::uint8_t> depth(coverage.size());
  for (std::size_t i = 0; i < coverage.size(); ++i) {
    float t = 0;
    if (inside[i] != 0) {
      t = std::min(1.0f, (distance[i] - 0.5f) / rise);
      if (profile == ReliefProfile::kRound) t = std::sqrt(1 - (1 - t) * (1 - t));
    }
    // The anti-aliased outline keeps its softness at the foot of the slope.
    const float foot = static_cast<float>(coverage[i]) / 255.0f / (2 * rise);
    // At full coverage foot is 0.5 / rise, just what the straight slope gives at distance 1, so
    // outline pixels below the threshold lead up to the slope without passing it.
    depth[i] = static_cast<std::uint8_t>(std::lround(255 * std::max(t, std::min(foot, 1.0f))));
  }
  return depth;
}

}  // namespace veldan
