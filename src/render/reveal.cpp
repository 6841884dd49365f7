#include "render/reveal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "core/threads/row_bands.h"
#include "core/threads/worker_pool.h"
#include "core/threads/workers.h"
#include "render/echo_runs.h"
#include "render/far_from_seam.h"
#include "render/placement.h"

namespace veldan {
namespace {

// Separations from a few pixels up to a third of the width.
constexpr int kMinSeparation = 4;
// The window a match is measured over: 7 x 7 pixels.
constexpr int kHalfWindowX = 3;
constexpr int kHalfWindowY = 3;
// A separation far from the best so far must beat it clearly to replace it: twice
// and three times the true separation match almost as well.
constexpr float kClearly = 0.7f;
constexpr float kClearMargin = 0.5f;
// Rows computed together: every separation is tried on one band before the next.
constexpr int kBandRows = 32;
constexpr float kNone = std::numeric_limits<float>::infinity();

inline int Diff(const std::uint8_t* a, const std::uint8_t* b) {
  return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// The search of one pixel over the separations tried so far.
struct PixelSearch {
  float best = kNone;
  float before = kNone;  // the cost one separation below the best
  float after = kNone;   // and one above
  int separation = 0;
  float second = kNone;  // the best cost of another valley: an equal one makes the match ambiguous
  float sum = 0;         // of every cost, for the confidence
  int count = 0;
};

struct BandWork {
  std::vector<std::int32_t> diff;   // one row of pair differences
  std::vector<std::int32_t> valid;  // and whether each pair lies inside the picture
  std::vector<std::int32_t> sumD;   // rows x width: horizontal window sums
  std::vector<std::int32_t> sumV;
  std::vector<std::int32_t> columnD;  // running vertical sums
  std::vector<std::int32_t> columnV;
  std::vector<float> previous;  // band x width: the last separation's costs
};

// Horizontal window sums of one row's pair differences at separation s; the pair
// of pixel x is (x - s/2, x - s/2 + s).
void RowSums(const RgbPicture& p, int y, int s, BandWork& w, std::int32_t* outD,
             std::int32_t* outV) {
  const int width = p.width;
  const std::uint8_t* row = p.Row(y);
  const int half = s / 2;
  for (int x = 0; x < width; ++x) {
    const int u = x - half;
    const bool inside = u >= 0 && u + s < width;
    w.diff[static_cast<std::size_t>(x)] = inside ? Diff(row + 3 * u, row + 3 * (u + s)) : 0;
    w.valid[static_cast<std::size_t>(x)] = inside ? 1 : 0;
  }
  std::int32_t d = 0;
  std::int32_t v = 0;
  for (int x = 0; x < std::min(kHalfWindowX, width); ++x) {
    d += w.diff[static_cast<std::size_t>(x)];
    v += w.valid[static_cast<std::size_t>(x)];
  }
  for (int x = 0; x < width; ++x) {
    const int in = x + kHalfWindowX;
    const int out = x - kHalfWindowX - 1;
    if (in < width) {
      d += w.diff[static_cast<std::size_t>(in)];
      v += w.valid[static_cast<std::size_t>(in)];
    }
    if (out >= 0) {
      d -= w.diff[static_cast<std::size_t>(out)];
      v -= w.valid[static_cast<std::size_t>(out)];
    }
    outD[x] = d;
    outV[x] = v;
  }
}

void Update(PixelSearch& ps, float cost, float previous, int s) {
  ps.sum += cost;
  ++ps.count;
  const bool take =
      cost < ps.best && (s <= ps.separation + 2 || cost < kClearly * ps.best - kClearMargin);
  // Another valley's cost counts while it descends, so that the slope of the best
  // valley is not taken for a second match.
  const bool otherValley = s > ps.separation + 2 && cost < previous;
  if (take) {
    if (otherValley) ps.second = std::min(ps.second, ps.best);
    ps.before = previous;
    ps.best = cost;
    ps.separation = s;
    ps.after = kNone;
  } else {
    if (s == ps.separation + 1) ps.after = cost;
    if (otherValley) ps.second = std::min(ps.second, cost);
  }
}

// Searches rows y0..y1 - 1 over separations lo..hi.
void SearchBand(const RgbPicture& p, int y0, int y1, int lo, int hi, BandWork& w,
                PixelSearch* search, const std::atomic<bool>& cancel) {
  const int width = p.width;
  const auto W = static_cast<std::size_t>(width);
  const int r0 = std::max(0, y0 - kHalfWindowY);
  const int r1 = std::min(p.height, y1 + kHalfWindowY);
  const auto rows = static_cast<std::size_t>(r1 - r0);
  w.diff.assign(W, 0);
  w.valid.assign(W, 0);
  w.sumD.assign(rows * W, 0);
  w.sumV.assign(rows * W, 0);
  w.columnD.assign(W, 0);
  w.columnV.assign(W, 0);
  w.previous.assign(static_cast<std::size_t>(y1 - y0) * W, kNone);
  const int minValid = (2 * kHalfWindowX + 1) * (kHalfWindowY + 1);
  for (int s = lo; s <= hi && !cancel.load(std::memory_order_relaxed); ++s) {
    for (int r = r0; r < r1; ++r) {
      const std::size_t at = static_cast<std::size_t>(r - r0) * W;
      RowSums(p, r, s, w, w.sumD.data() + at, w.sumV.data() + at);
    }
    std::fill(w.columnD.begin(), w.columnD.end(), 0);
    std::fill(w.columnV.begin(), w.columnV.end(), 0);
    // The window of row y0 spans rows y0 - h .. y0 + h; later rows slide it.
    for (int r = std::max(r0, y0 - kHalfWindowY); r < std::min(r1, y0 + kHalfWindowY); ++r) {
      const std::size_t at = static_cast<std::size_t>(r - r0) * W;
      for (std::size_t x = 0; x < W; ++x) {
        w.columnD[x] += w.sumD[at + x];
        w.columnV[x] += w.sumV[at + x];
      }
    }
    for (int y = y0; y < y1; ++y) {
      const int in = y + kHalfWindowY;
      const int out = y - kHalfWindowY - 1;
      if (in < r1) {
        const std::size_t at = static_cast<std::size_t>(in - r0) * W;
        for (std::size_t x = 0; x < W; ++x) {
          w.columnD[x] += w.sumD[at + x];
          w.columnV[x] += w.sumV[at + x];
        }
      }
      if (out >= r0) {
        const std::size_t at = static_cast<std::size_t>(out - r0) * W;
        for (std::size_t x = 0; x < W; ++x) {
          w.columnD[x] -= w.sumD[at + x];
          w.columnV[x] -= w.sumV[at + x];
        }
      }
      PixelSearch* line = search + static_cast<std::size_t>(y - y0) * W;
      float* previous = w.previous.data() + static_cast<std::size_t>(y - y0) * W;
      for (std::size_t x = 0; x < W; ++x) {
        if (w.columnV[x] < minValid) {
          previous[x] = kNone;
          continue;
        }
        const float cost = static_cast<float>(w.columnD[x]) / static_cast<float>(w.columnV[x]);
        Update(line[x], cost, previous[x], s);
        previous[x] = cost;
      }
    }
  }
}

// The mean pair difference over the window of pixel (x, y) at separation s, with the
// costs one below and one above; kNone where no pair of the window is inside.
float WindowCost(const RgbPicture& p, int x, int y, int s) {
  const int half = s / 2;
  int sum = 0;
  int n = 0;
  for (int r = std::max(0, y - kHalfWindowY); r <= std::min(p.height - 1, y + kHalfWindowY); ++r) {
    const std::uint8_t* row = p.Row(r);
    for (int c = x - kHalfWindowX; c <= x + kHalfWindowX; ++c) {
      const int u = c - half;
      if (u < 0 || u + s >= p.width) continue;
      sum += Diff(row + 3 * u, row + 3 * (u + s));
      ++n;
    }
  }
  return n > 0 ? static_cast<float>(sum) / static_cast<float>(n) : kNone;
}

// Twice and three times the true separation match too, and where the depth changes
// within the window one of them can come out best: a whole fraction of the best
// that matches nearly as well, measured against the pixel's usual cost, is the true one.
void PreferFraction(const RgbPicture& p, int x, int y, int lo, PixelSearch& ps) {
  if (ps.count == 0) return;
  const float mean = ps.sum / static_cast<float>(ps.count);
  for (int k : {3, 2}) {
    const int centre = (ps.separation + k / 2) / k;
    if (centre - 1 < lo) continue;
    int bestS = 0;
    float bestCost = kNone;
    for (int s = centre - 1; s <= centre + 1; ++s) {
      const float c = WindowCost(p, x, y, s);
      if (c < bestCost) {
        bestCost = c;
        bestS = s;
      }
    }
    if (bestCost <= ps.best + 0.25f * (mean - ps.best)) {
      ps.best = bestCost;
      ps.separation = bestS;
      ps.before = WindowCost(p, x, y, bestS - 1);
      ps.after = WindowCost(p, x, y, bestS + 1);
      return;
    }
  }
}

// The separation of a searched pixel, to a fraction of a pixel, from the costs about
// the best whole separation.
float Refine(const PixelSearch& ps) {
  const auto s = static_cast<float>(ps.separation);
  if (ps.before == kNone || ps.after == kNone) return s;
  // The costs are sums of absolute differences, which rise in a V about the true
  // separation: the vertex of the V through the three.
  const float rise = std::max(ps.before, ps.after) - ps.best;
  if (rise <= 0) return s;
  return s + std::clamp(0.5f * (ps.before - ps.after) / rise, -0.5f, 0.5f);
}

// A match is trusted when its best cost stands well below the pixel's usual cost
// and, unless `harmonics` (twice and three times) were searched too, no other
// separation matches about as well.
bool Confident(const PixelSearch& ps, bool harmonics = false) {
  if (ps.count == 0) return false;
  const float mean = ps.sum / static_cast<float>(ps.count);
  return mean - ps.best >= 6.0f && ps.best <= 0.4f * mean &&
         (harmonics || ps.second - ps.best >= 0.3f * (mean - ps.best));
}

// A match that is clear but for another valley as deep, where twice its separation
// matches as well as that valley: the other valley is the pair two links apart (a
// near surface's, when the search reaches twice its separation), not a rival.
bool SecondIsTwice(const RgbPicture& p, int x, int y, int hi, const PixelSearch& ps) {
  if (!Confident(ps, true) || 2 * ps.separation + 1 > hi) return false;
  float twice = kNone;
  for (int s = 2 * ps.separation - 1; s <= 2 * ps.separation + 1; ++s) {
    twice = std::min(twice, WindowCost(p, x, y, s));
  }
  return twice <= ps.second + kClearMargin;
}

// Whether pixel (x, y)'s own column, over the window's rows, matches at separation s
// clearly better than the pixel's usual cost: a window centred beside an edge can
// say no more than which surface most of it shows.
bool ColumnMatches(const RgbPicture& p, int x, int y, int s, const PixelSearch& ps) {
  const int u = x - s / 2;
  if (ps.count == 0 || u < 0 || u + s >= p.width) return false;
  int sum = 0;
  int n = 0;
  for (int r = std::max(0, y - kHalfWindowY); r <= std::min(p.height - 1, y + kHalfWindowY); ++r) {
    sum += Diff(p.Row(r) + 3 * u, p.Row(r) + 3 * (u + s));
    ++n;
  }
  return static_cast<float>(sum) <=
         0.4f * static_cast<float>(n) * ps.sum / static_cast<float>(ps.count);
}

// A pixel seen by one eye only matches nothing; it lies on the farther of the two
// surfaces beside it (the nearer one hides it from the other eye). A step of d pixels
// of separation hides a band of d / 2 from one eye, widened by the match window.
// Gaps in a row no wider between trusted matches, beside a step: the pixels next to
// the nearer end whose own columns match as it does continue it, the rest take the
// farther end's separation; all count as trusted.
void FillOneEyeBands(const RgbPicture& picture, const std::vector<PixelSearch>& search,
                     bool crossEyed, float farPlane, std::vector<float>& sep,
                     std::vector<bool>& trusted) {
  constexpr float kStep = 2;  // pixels of separation: less is one surface's slope
  const int width = picture.width;
  const auto W = static_cast<std::size_t>(width);
  for (int y = 0; y < picture.height; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * W;
    float* line = sep.data() + row;
    const auto sure = [&](int x) { return trusted[row + static_cast<std::size_t>(x)]; };
    int x = 0;
    while (x < width && !sure(x)) ++x;
    for (int end = x + 1; end < width; x = end, ++end) {
      while (end < width && !sure(end)) ++end;
      if (end == width) break;
      const float step = std::abs(line[x] - line[end]);
      if (step <= kStep || end - x - 1 > step / 2 + 2 * kHalfWindowX + 1) continue;
      const bool leftNearer = (line[x] > line[end]) == crossEyed;
      const float nearer = leftNearer ? line[x] : line[end];
      const float farther = leftNearer ? line[end] : line[x];
      // Nothing lies beyond the far plane: an end there is a wrong match.
      if (std::abs(farther - farPlane) > 1 && (farther > farPlane) != crossEyed) continue;
      const int from = leftNearer ? 1 : -1;
      const auto s = static_cast<int>(std::lround(nearer));
      int k = leftNearer ? x + 1 : end - 1;
      for (; k > x && k < end &&
             ColumnMatches(picture, k, y, s, search[row + static_cast<std::size_t>(k)]);
           k += from) {
        line[k] = nearer;
      }
      for (; k > x && k < end; k += from) line[k] = farther;
      for (int i = x + 1; i < end; ++i) trusted[row + static_cast<std::size_t>(i)] = true;
    }
  }
}

// Pixels without a trusted match take the mean of the trusted ones around them,
// in windows growing until some are found; the far plane where none are.
void FillAmbiguous(int width, int height, std::vector<float>& sep, const std::vector<bool>& trusted,
                   float fallback) {
  const auto W = static_cast<std::size_t>(width) + 1;
  std::vector<double> sum(W * (static_cast<std::size_t>(height) + 1), 0);
  std::vector<std::int32_t> count(sum.size(), 0);
  for (int y = 0; y < height; ++y) {
    double rowSum = 0;
    std::int32_t rowCount = 0;
    for (int x = 0; x < width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * (W - 1) + static_cast<std::size_t>(x);
      if (trusted[i]) {
        rowSum += sep[i];
        ++rowCount;
      }
      const std::size_t at =
          (static_cast<std::size_t>(y) + 1) * W + static_cast<std::size_t>(x) + 1;
      sum[at] = sum[at - W] + rowSum;
      count[at] = count[at - W] + rowCount;
    }
  }
  auto box = [&](const auto& table, int x0, int y0, int x1, int y1) {
    const auto a = [&](int x, int y) {
      return table[static_cast<std::size_t>(y) * W + static_cast<std::size_t>(x)];
    };
    return a(x1, y1) - a(x0, y1) - a(x1, y0) + a(x0, y0);
  };
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * (W - 1) + static_cast<std::size_t>(x);
      if (trusted[i]) continue;
      float value = fallback;
      for (int r = 2; r <= std::max(width, height); r *= 2) {
        const int x0 = std::max(0, x - r);
        const int y0 = std::max(0, y - r);
        const int x1 = std::min(width, x + r + 1);
        const int y1 = std::min(height, y + r + 1);
        const std::int32_t n = box(count, x0, y0, x1, y1);
        if (n >= r) {
          value = static_cast<float>(box(sum, x0, y0, x1, y1) / n);
          break;
        }
      }
      sep[i] = value;
    }
  }
}

// A 5 x 5 median: single wrong matches go, edges stay.
void Median5(int width, int height, int threads, std::vector<float>& values) {
  const std::vector<float> in = values;
  ForRowBands(height, threads, [&](int first, int last) {
    std::array<float, 25> window{};
    for (int y = first; y < last; ++y) {
      for (int x = 0; x < width; ++x) {
        std::size_t n = 0;
        for (int r = std::max(0, y - 2); r <= std::min(height - 1, y + 2); ++r) {
          for (int c = std::max(0, x - 2); c <= std::min(width - 1, x + 2); ++c) {
            window[n++] = in[static_cast<std::size_t>(r) * static_cast<std::size_t>(width) +
                             static_cast<std::size_t>(c)];
          }
        }
        std::nth_element(window.begin(), window.begin() + static_cast<std::ptrdiff_t>(n / 2),
                         window.begin() + static_cast<std::ptrdiff_t>(n));
        values[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(x)] = window[n / 2];
      }
    }
  });
}

// A pair centred at c with separation s whose depth was placed where its links
// start lies (far - s) / 2 to the right of c (links from the left) or to the left
// (from the right); each row's separations move there, the nearer kept where two
// land on one pixel.
void MoveToAnchors(int width, int height, float far, RevealSettings::Anchor anchor,
                   const std::vector<int>& seamGap, std::vector<float>& sep) {
  constexpr int kSlopeGap = 2;
  std::vector<float> row(static_cast<std::size_t>(width));
  // With links from the centre, separations within a row's `seamGap` of it belong to
  // neither half cleanly and are left to the gap.
  const int seam = width / 2;
  for (int y = 0; y < height; ++y) {
    const int gap = seamGap[static_cast<std::size_t>(y)];
    const auto mixed = [&](int c) {
      return anchor == RevealSettings::Anchor::kSymm && c >= seam - gap && c < seam + gap;
    };
    float* line = sep.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    std::fill(row.begin(), row.end(), kNone);
    for (int c = 0; c < width; ++c) {
      if (mixed(c)) continue;
      const bool fromLeft = anchor == RevealSettings::Anchor::kLtr ||
                            (anchor == RevealSettings::Anchor::kSymm && c >= width / 2);
      const float move = (far - line[c]) / 2;
      const int p = static_cast<int>(std::lround(c + (fromLeft ? move : -move)));
      if (p < 0 || p >= width) continue;
      float& at = row[static_cast<std::size_t>(p)];
      if (at == kNone || std::abs(far - line[c]) > std::abs(far - at)) at = line[c];
    }
    // Gaps (where links start from the centre, no link carries the depths between
    // the two starts) take the straight line between their ends.
    int x = 0;
    while (x < width) {
      if (row[static_cast<std::size_t>(x)] != kNone) {
        ++x;
        continue;
      }
      int end = x;
      while (end < width && row[static_cast<std::size_t>(end)] == kNone) ++end;
      const float left = x > 0 ? row[static_cast<std::size_t>(x - 1)] : kNone;
      const float right = end < width ? row[static_cast<std::size_t>(end)] : kNone;
      // A gap wider than a slope leaves is the far side of a step, hidden by the
      // nearer one; but the seam's gap runs across a surface.
      const bool seamGap = anchor == RevealSettings::Anchor::kSymm && x <= seam && end > seam;
      const bool step = end - x > kSlopeGap && !seamGap && left != kNone && right != kNone;
      const float farther = std::abs(far - left) < std::abs(far - right) ? left : right;
      for (int k = x; k < end; ++k) {
        float v = far;
        if (step) {
          v = farther;
        } else if (left != kNone && right != kNone) {
          v = left +
              (right - left) * static_cast<float>(k - x + 1) / static_cast<float>(end - x + 1);
        } else if (left != kNone) {
          v = left;
        } else if (right != kNone) {
          v = right;
        }
        row[static_cast<std::size_t>(k)] = v;
      }
      x = end;
    }
    std::copy(row.begin(), row.end(), line);
  }
}

// The mean of the values within `near` of each one over a (2 reach + 1)-square
// window: the noise of single matches on a smooth surface goes, steps of more than
// `near` stay.
void SmoothAlike(int width, int height, int reach, float near, int threads,
                 std::vector<float>& values) {
  const std::vector<float> in = values;
  const auto at = [width](int x, int y) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
           static_cast<std::size_t>(x);
  };
  ForRowBands(height, threads, [&](int first, int last) {
    for (int y = first; y < last; ++y) {
      for (int x = 0; x < width; ++x) {
        const float centre = in[at(x, y)];
        float sum = 0;
        int n = 0;
        for (int r = std::max(0, y - reach); r <= std::min(height - 1, y + reach); ++r) {
          for (int c = std::max(0, x - reach); c <= std::min(width - 1, x + reach); ++c) {
            const float v = in[at(c, r)];
            if (std::abs(v - centre) <= near) {
              sum += v;
              ++n;
            }
          }
        }
        values[at(x, y)] = sum / static_cast<float>(n);
      }
    }
  });
}

// A median along each row over `reach` pixels either way: strips of echoes narrower
// than the reach go, steps stay.
void RowMedian(int width, int height, int reach, int threads, std::vector<float>& values) {
  ForRowBands(height, threads, [&](int first, int last) {
    std::vector<float> row(static_cast<std::size_t>(width));
    std::vector<float> window;
    for (int y = first; y < last; ++y) {
      float* line = values.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
      std::copy(line, line + width, row.begin());
      for (int x = 0; x < width; ++x) {
        window.assign(row.begin() + std::max(0, x - reach),
                      row.begin() + std::min(width, x + reach + 1));
        std::nth_element(window.begin(),
                         window.begin() + static_cast<std::ptrdiff_t>(window.size() / 2),
                         window.end());
        line[x] = window[window.size() / 2];
      }
    }
  });
}

// Echoes the forward links leave beside steep edges show as narrow strips of the
// farther surface: along each row, nearness closed (the nearest within `reach`
// pixels, then the farthest of those) fills farther strips up to 2 x reach wide
// between nearer surfaces; steps stay where they are.
void CloseFarStrips(int width, int height, int reach, bool crossEyed, int threads,
                    std::vector<float>& values) {
  const float sign = crossEyed ? 1.0f : -1.0f;  // nearness: larger for nearer
  ForRowBands(height, threads, [&](int first, int last) {
    std::vector<float> near(static_cast<std::size_t>(width));
    std::vector<float> grown(static_cast<std::size_t>(width));
    for (int y = first; y < last; ++y) {
      float* line = values.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
      for (int x = 0; x < width; ++x) near[static_cast<std::size_t>(x)] = sign * line[x];
      for (int x = 0; x < width; ++x) {
        float m = near[static_cast<std::size_t>(x)];
        for (int k = std::max(0, x - reach); k <= std::min(width - 1, x + reach); ++k) {
          m = std::max(m, near[static_cast<std::size_t>(k)]);
        }
        grown[static_cast<std::size_t>(x)] = m;
      }
      for (int x = 0; x < width; ++x) {
        float m = grown[static_cast<std::size_t>(x)];
        for (int k = std::max(0, x - reach); k <= std::min(width - 1, x + reach); ++k) {
          m = std::min(m, grown[static_cast<std::size_t>(k)]);
        }
        line[x] = sign * m;
      }
    }
  });
}

// The p-th share (0..1) of the values, by partial sort of a copy.
float Percentile(std::vector<float> values, double p) {
  if (values.empty()) return 0;
  const auto k = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k), values.end());
  return values[k];
}

}  // namespace

// Rows first..last - 1 of every band searched over lo..hi, each band's results at
// `results[band]` (a row of PixelSearch per band row).
struct Band {
  int first = 0;
  int last = 0;
  PixelSearch* results = nullptr;
};

// One thread's search of bands, with its own sums.
class BandSearch : public BlockWork {
 public:
  BandSearch(const RgbPicture& picture, const std::vector<Band>& bands, int lo, int hi,
             const std::atomic<bool>& cancel)
      : picture_(picture), bands_(bands), lo_(lo), hi_(hi), cancel_(cancel) {}

  void Make(std::int64_t sequence, std::size_t) override {
    const Band& band = bands_[static_cast<std::size_t>(sequence)];
    SearchBand(picture_, band.first, band.last, lo_, hi_, work_, band.results, cancel_);
  }

 private:
  const RgbPicture& picture_;
  const std::vector<Band>& bands_;
  const int lo_;
  const int hi_;
  const std::atomic<bool>& cancel_;
  BandWork work_;
};

// The bands searched on `jobs` threads, or (0) as many as their work is worth: a
// pixel searched at one separation counts as one pixel of a picture.
void SearchBands(const RgbPicture& picture, const std::vector<Band>& bands, int lo, int hi,
                 int jobs, const std::atomic<bool>& cancel,
                 const std::function<void(double)>& progress) {
  std::int64_t rows = 0;
  for (const Band& band : bands) rows += band.last - band.first;
  const int threads = jobs > 0 ? jobs : ComputeThreads(rows * picture.width * (hi - lo + 1));
  const auto count = static_cast<std::int64_t>(bands.size());
  // A slot for every band: none waits for a slow one to be counted.
  WorkerPool pool(
      threads, static_cast<int>(std::max<std::int64_t>(count, 1)),
      [&] { return std::make_unique<BandSearch>(picture, bands, lo, hi, cancel); },
      [&](std::int64_t sequence, std::size_t) {
        if (progress) progress(static_cast<double>(sequence + 1) / static_cast<double>(count));
      });
  pool.Run(count, [](std::int64_t, std::size_t) {});
}

// The narrowest and the widest separation that many of `values` share (`share` of
// them within 2% of it): a few wrong matches beyond them do not count.
struct MassEdges {
  float narrowest = 0;
  float widest = 0;
};

MassEdges EdgesOfMass(const std::vector<float>& values, double share = 0.02) {
  if (values.empty()) return MassEdges{};
  const float top = *std::max_element(values.begin(), values.end());
  const auto last = static_cast<std::size_t>(std::max(0.0f, top));
  std::vector<int> below(last + 2, 0);  // below[b]: how many are under b
  for (float v : values) ++below[static_cast<std::size_t>(std::max(0.0f, v)) + 1];
  for (std::size_t b = 1; b < below.size(); ++b) below[b] += below[b - 1];
  const auto enough = static_cast<int>(share * static_cast<double>(values.size()));
  auto around = [&](std::size_t b) {
    const std::size_t reach = std::max<std::size_t>(1, b / 50);
    return below[std::min(last + 1, b + reach + 1)] - below[b > reach ? b - reach : 0];
  };
  MassEdges edges{Percentile(values, 0.5), Percentile(values, 0.5)};
  for (std::size_t b = 0; b <= last; ++b) {
    if (around(b) > enough) {
      edges.narrowest = static_cast<float>(b);
      break;
    }
  }
  for (std::size_t b = last + 1; b-- > 0;) {
    if (around(b) > enough) {
      edges.widest = static_cast<float>(b);
      break;
    }
  }
  return edges;
}

// The narrowest and widest separations in use, roughly, from a sample of the rows
// searched over every separation.
struct SampleRange {
  float narrowest = 0;
  float widest = 0;
};

SampleRange SampleSeparations(const RgbPicture& picture, int lo, int hi, int jobs,
                              const std::atomic<bool>& cancel) {
  const int width = picture.width;
  const int count = std::clamp(picture.height / 160, 1, 16);
  const int rows = std::min(picture.height, kBandRows / 2);
  std::vector<PixelSearch> results(static_cast<std::size_t>(count * rows) *
                                   static_cast<std::size_t>(width));
  std::vector<Band> bands;
  for (int k = 0; k < count; ++k) {
    const int first =
        static_cast<int>(std::int64_t{picture.height - rows} * (2 * k + 1) / (2 * count));
    bands.push_back(Band{
        first, first + rows,
        results.data() + static_cast<std::size_t>(k * rows) * static_cast<std::size_t>(width)});
  }
  SearchBands(picture, bands, lo, hi, jobs, cancel, nullptr);
  std::vector<float> trusted;
  for (std::size_t i = 0; i < results.size(); ++i) {
    const auto x = static_cast<int>(i % static_cast<std::size_t>(width));
    // Pixels nearer the edges than a third of the width miss the wider separations.
    if (x < width / 3 || x >= width - width / 3) continue;
    if (Confident(results[i], true)) trusted.push_back(static_cast<float>(results[i].separation));
  }
  if (trusted.empty()) return SampleRange{static_cast<float>(lo), static_cast<float>(hi)};
  // The true separations lie within a factor of 1.6 of the typical one. Wrong matches
  // at small separations (where a smooth pattern resembles itself, or beside steep
  // edges) lie below it and are few; pairs two links apart lie near twice it.
  const float typical = Percentile(trusted, 0.5);
  std::vector<float> credible;
  for (float t : trusted) {
    if (t >= typical / 1.6f && t <= 1.5f * typical) credible.push_back(t);
  }
  const MassEdges edges = EdgesOfMass(credible);
  return SampleRange{edges.narrowest, edges.widest};
}

Revealed Reveal(const RgbPicture& picture, const RevealSettings& settings,
                const std::atomic<bool>& cancel, const std::function<void(double)>& progress) {
  const int width = picture.width;
  const int height = picture.height;
  const int smin = kMinSeparation;
  const int smax = std::max(smin, width / 3);
  Revealed out;
  out.width = width;
  out.height = height;
  // A smooth pattern matches itself well at small separations too, but a hidden
  // image's true ones match clearly better; twice the nearest separation and more
  // are left out.
  int lo = smin;
  int hi = smax;
  if (settings.repeatHint > 0) {
    lo = std::max(smin, settings.repeatHint / 2);
    hi = std::min(smax, 2 * settings.repeatHint);
  }
  // The search proper stays below twice the narrowest separation, where pairs two
  // links apart match exactly, but reaches past the widest.
  const SampleRange sample = SampleSeparations(picture, lo, hi, settings.jobs, cancel);
  const float top = std::max(std::min(1.9f * sample.narrowest, 1.3f * sample.widest + 2),
                             1.08f * sample.widest + 2);
  hi = std::clamp(static_cast<int>(std::floor(top)), lo, hi);
  lo = std::clamp(static_cast<int>(std::floor(0.85f * sample.narrowest)), lo, hi);

  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  std::vector<PixelSearch> search(pixels);
  std::vector<Band> bands;
  for (int y = 0; y < height; y += kBandRows) {
    bands.push_back(
        Band{y, std::min(height, y + kBandRows),
             search.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width)});
  }
  SearchBands(picture, bands, lo, hi, settings.jobs, cancel, progress);

  out.separation.resize(pixels);
  std::vector<bool> trusted(pixels);
  // Every pass over the rows from here on is worth about a pixel searched at eight
  // separations a pixel.
  const int threads =
      settings.jobs > 0 ? settings.jobs : ComputeThreads(static_cast<std::int64_t>(pixels) * 8);
  std::vector<std::uint8_t> sure(pixels);  // bytes: rows on several threads write them
  ForRowBands(height, threads, [&](int first, int last) {
    for (std::size_t i = static_cast<std::size_t>(first) * static_cast<std::size_t>(width);
         i < static_cast<std::size_t>(last) * static_cast<std::size_t>(width); ++i) {
      PixelSearch& ps = search[i];
      const int x = static_cast<int>(i % static_cast<std::size_t>(width));
      const int y = static_cast<int>(i / static_cast<std::size_t>(width));
      PreferFraction(picture, x, y, lo, ps);
      out.separation[i] = Refine(ps);
      sure[i] = Confident(ps) || SecondIsTwice(picture, x, y, hi, ps) ? 1 : 0;
    }
  });
  for (std::size_t i = 0; i < pixels; ++i) trusted[i] = sure[i] != 0;
  // The far plane: the widest separation of the trusted ones that could try every
  // separation. A pixel nearer an edge than half of it could not try it, so its
  // match is not trusted.
  std::vector<float> middle;
  for (int y = 0; y < height; ++y) {
    for (int x = (hi + 1) / 2; x < width - (hi + 1) / 2; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                            static_cast<std::size_t>(x);
      if (trusted[i]) middle.push_back(out.separation[i]);
    }
  }
  const MassEdges used = EdgesOfMass(middle);
  out.farPlane = static_cast<int>(std::lround(settings.crossEyed ? used.narrowest : used.widest));
  out.anchor = settings.anchor;
  if (settings.findAnchor) {
    const Placement placement = FindPlacement(picture, out.separation, out.farPlane, hi);
    out.anchor = placement.anchor;
    out.anchorFound = placement.found;
  }
  const RevealSettings::Anchor anchor = out.anchor;
  const int edge = static_cast<int>(std::lround(used.widest / 2));
  std::vector<float> trustedValues;
  for (std::size_t i = 0; i < pixels; ++i) {
    const auto x = static_cast<int>(i % static_cast<std::size_t>(width));
    if (x < edge || x >= width - edge) trusted[i] = false;
    if (trusted[i]) trustedValues.push_back(out.separation[i]);
  }
  // With links from the centre no link crosses the seam: a pair across it matches only
  // where the pattern's copies happen to meet there, as a random pattern's of the
  // repeat's width do; when they do not, the pairs across are left to the gap.
  if (anchor == RevealSettings::Anchor::kSymm &&
      !PairsAcrossSeamHold(width, height, out.separation, trusted, out.farPlane)) {
    for (std::size_t i = 0; i < pixels; ++i) {
      const auto x = static_cast<int>(i % static_cast<std::size_t>(width));
      if (2 * std::abs(x - width / 2) < out.separation[i]) trusted[i] = false;
    }
  }
  // The smoothing's reach along the rows.
  const int reach = std::max(2, edge / 7);
  // With links from the centre, only the windows reaching across the seam mix the two
  // halves' pairs; but the pairs about it have their far ends in the other half, where
  // its links meet the pattern, and match less cleanly: where the surface runs smooth
  // across the seam, those as far out as the windows and the row smoothing reach are
  // left to the gap too.
  std::vector<int> seamGap(static_cast<std::size_t>(height), kHalfWindowX + 1);
  float moveFar = static_cast<float>(out.farPlane);
  if (anchor == RevealSettings::Anchor::kSymm) {
    const int wideGap = kHalfWindowX + 1 + reach;
    const SeamFar seamFar =
        FarFromSeam(width, height, out.separation, trusted, settings.crossEyed, wideGap, moveFar);
    moveFar = seamFar.far;
    for (std::size_t y = 0; y < seamGap.size(); ++y) {
      if (seamFar.rows[y]) seamGap[y] = wideGap;
    }
  }
  // Where the depth sits at the pair's centre, the picture may hide surfaces from one
  // eye; links that start at an end leave no such bands.
  if (anchor != RevealSettings::Anchor::kCentre)
    UntrustEchoRuns(width, height, kHalfWindowX, out.separation, trusted);
  FillOneEyeBands(picture, search, settings.crossEyed, static_cast<float>(out.farPlane),
                  out.separation, trusted);
  FillAmbiguous(width, height, out.separation, trusted, static_cast<float>(out.farPlane));
  Median5(width, height, threads, out.separation);
  RowMedian(width, height, reach, threads, out.separation);
  CloseFarStrips(width, height, reach, settings.crossEyed, threads, out.separation);
  SmoothAlike(width, height, 5, 0.75f, threads, out.separation);
  if (anchor != RevealSettings::Anchor::kCentre) {
    MoveToAnchors(width, height, moveFar, anchor, seamGap, out.separation);
  }

  out.found = !trustedValues.empty();
  const MassEdges range = EdgesOfMass(trustedValues);
  const float low = range.narrowest;
  const float high = range.widest;
  out.nearest = settings.crossEyed ? high : low;
  out.farthest = settings.crossEyed ? low : high;
  out.grey.resize(pixels);
  const float span = out.farthest - out.nearest;
  for (std::size_t i = 0; i < pixels; ++i) {
    const float t = std::abs(span) < 0.5f ? 0.0f : (out.farthest - out.separation[i]) / span;
    out.grey[i] = static_cast<std::uint8_t>(std::lround(255.0f * std::clamp(t, 0.0f, 1.0f)));
  }
  return out;
}

}  // namespace veldan
