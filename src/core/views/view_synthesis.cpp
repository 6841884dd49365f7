#include "core/views/view_synthesis.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace veldan {
namespace {

// Neighbours whose disparities differ by more than this are on two surfaces: the gap
// between them is a hole, not a stretch of either.
constexpr float kEdge = 1.0f;

struct RowView {
  std::uint8_t* rgb;
  std::vector<float> depth;  // the disparity shown at each pixel; -inf where none

  void Put(int x, float z, const std::uint8_t* a, const std::uint8_t* b, float f) {
    if (z <= depth[static_cast<std::size_t>(x)]) return;  // nearer wins
    depth[static_cast<std::size_t>(x)] = z;
    for (int c = 0; c < 3; ++c) {
      rgb[3 * x + c] = static_cast<std::uint8_t>(std::lround(a[c] + f * (b[c] - a[c])));
    }
  }
};

void WarpRow(const std::uint8_t* src, const float* d, int width, float share, RowView& view) {
  // Each pair of neighbours on one surface is drawn as a stretch, so that the view
  // keeps fractions of a pixel; a lone pixel between edges is drawn where it lands.
  for (int x = 0; x < width; ++x) {
    const float p0 = static_cast<float>(x) + share * d[x];
    const bool joined = x + 1 < width && std::fabs(d[x + 1] - d[x]) <= kEdge;
    if (!joined) {
      const long t = std::lround(p0);
      if (t >= 0 && t < width) view.Put(static_cast<int>(t), d[x], src + 3 * x, src + 3 * x, 0);
      continue;
    }
    const float p1 = static_cast<float>(x + 1) + share * d[x + 1];
    if (p1 <= p0) continue;  // turned away from this eye
    const int from = std::max(0, static_cast<int>(std::ceil(p0)));
    const int to = std::min(width - 1, static_cast<int>(std::floor(p1)));
    for (int t = from; t <= to; ++t) {
      const float f = (static_cast<float>(t) - p0) / (p1 - p0);
      view.Put(t, d[x] + f * (d[x + 1] - d[x]), src + 3 * x, src + 3 * (x + 1), f);
    }
  }
}

// Holes take the nearest shown pixel on their farther side: what the eye sees past an
// edge is the surface behind it.
void FillHoles(int width, RowView& view) {
  constexpr float kNone = -std::numeric_limits<float>::infinity();
  std::vector<int> left(static_cast<std::size_t>(width), -1);
  int last = -1;
  for (int x = 0; x < width; ++x) {
    if (view.depth[static_cast<std::size_t>(x)] != kNone) last = x;
    left[static_cast<std::size_t>(x)] = last;
  }
  int next = -1;
  for (int x = width - 1; x >= 0; --x) {
    if (view.depth[static_cast<std::size_t>(x)] != kNone) {
      next = x;
      continue;
    }
    const int l = left[static_cast<std::size_t>(x)];
    if (l < 0 && next < 0) continue;  // a row with nothing shown
    int from = l < 0 ? next : l;
    if (l >= 0 && next >= 0 &&
        view.depth[static_cast<std::size_t>(next)] < view.depth[static_cast<std::size_t>(l)]) {
      from = next;
    }
    for (int c = 0; c < 3; ++c) view.rgb[3 * x + c] = view.rgb[3 * from + c];
  }
}

}  // namespace

std::vector<std::uint8_t> SynthesizeView(const SurfacePicture& surface, double viewpoint) {
  const auto w = static_cast<std::size_t>(surface.width);
  std::vector<std::uint8_t> out(w * static_cast<std::size_t>(surface.height) * 3, 0);
  const auto share = static_cast<float>(0.5 - viewpoint);
  for (int y = 0; y < surface.height; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * w;
    RowView view{out.data() + 3 * row,
                 std::vector<float>(w, -std::numeric_limits<float>::infinity())};
    WarpRow(surface.rgb.data() + 3 * row, surface.disparity.data() + row, surface.width, share,
            view);
    FillHoles(surface.width, view);
  }
  return out;
}

}  // namespace veldan
