#pragma once
// Disparity measured between two views by block matching: what a viewer's eyes
// fuse, found in the pictures alone.
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace veldan::test {

// One channel of a picture, top row first.
struct Channel {
  int width = 0;
  int height = 0;
  std::vector<double> v;
  double At(int x, int y) const { return v[static_cast<std::size_t>(y) * width + x]; }
};

// Channel c of red, green, blue bytes.
inline Channel ChannelOf(const std::vector<std::uint8_t>& rgb, int width, int height, int c,
                         int stride = 3) {
  Channel ch{width, height, std::vector<double>(static_cast<std::size_t>(width) * height)};
  for (std::size_t i = 0; i < ch.v.size(); ++i) ch.v[i] = rgb[i * stride + c];
  return ch;
}

// The shift s (a fraction of a pixel) at which `a` around (x, y) best matches `b`
// around (x - s, y), over a (2 half + 1) square window and shifts 0..most; NaN where
// the window leaves either picture. Windows are compared with their means removed,
// so that channels of another brightness match too.
inline double MatchShift(const Channel& a, const Channel& b, int x, int y, int most, int half = 4) {
  if (y - half < 0 || y + half >= a.height || x - half < 0 || x + half >= a.width ||
      x - most - half - 1 < 0 || x + half + 1 >= b.width) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  auto cost = [&](int s) {
    double ma = 0, mb = 0;
    const int n = (2 * half + 1) * (2 * half + 1);
    for (int j = -half; j <= half; ++j)
      for (int i = -half; i <= half; ++i) {
        ma += a.At(x + i, y + j);
        mb += b.At(x - s + i, y + j);
      }
    ma /= n;
    mb /= n;
    double sum = 0;
    for (int j = -half; j <= half; ++j)
      for (int i = -half; i <= half; ++i) {
        const double d = (a.At(x + i, y + j) - ma) - (b.At(x - s + i, y + j) - mb);
        sum += d * d;
      }
    return sum;
  };
  std::vector<double> c(static_cast<std::size_t>(most) + 3);
  for (int s = -1; s <= most + 1; ++s) c[static_cast<std::size_t>(s + 1)] = cost(s);
  int best = 0;
  for (int s = 1; s <= most; ++s) {
    if (c[static_cast<std::size_t>(s + 1)] < c[static_cast<std::size_t>(best + 1)]) best = s;
  }
  const double l = c[static_cast<std::size_t>(best)];
  const double m = c[static_cast<std::size_t>(best + 1)];
  const double r = c[static_cast<std::size_t>(best + 2)];
  const double denominator = l - 2 * m + r;
  return best + (denominator > 0 ? 0.5 * (l - r) / denominator : 0.0);
}

inline double Pearson(const std::vector<double>& a, const std::vector<double>& b) {
  double ma = 0, mb = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    ma += a[i];
    mb += b[i];
  }
  ma /= static_cast<double>(a.size());
  mb /= static_cast<double>(b.size());
  double ab = 0, aa = 0, bb = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    ab += (a[i] - ma) * (b[i] - mb);
    aa += (a[i] - ma) * (a[i] - ma);
    bb += (b[i] - mb) * (b[i] - mb);
  }
  return ab / std::sqrt(aa * bb);
}

}  // namespace veldan::test
