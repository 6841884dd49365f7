#include "render/reveal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

#include "core/threads/row_bands.h"
#include "core/threads/workers.h"
#include "pc/uninitialized_allocator.h"
#include "render/between_matches.h"
#include "render/echo_runs.h"
#include "render/far_from_seam.h"
#include "render/median_network.h"
#include "render/placement.h"
#include "render/reveal_search.h"
#include "render/vector_steps.h"

namespace veldan {
namespace {

// Separations from a few pixels up to a third of the width.
constexpr int kMinSeparation = 4;
// Rows computed together: every separation is tried on one band before the next.
constexpr int kBandRows = 32;

inline int Diff(const std::uint8_t* a, const std::uint8_t* b) {
  return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

constexpr int kWindowColumns = 2 * kHalfWindowX + 1;

// The sum of the differences of the n bytes from a and from b.
[[gnu::always_inline]] inline int Differences(const std::uint8_t* a, const std::uint8_t* b, int n) {
  int sum = 0;
  for (int k = 0; k < n; ++k) sum += std::abs(a[k] - b[k]);
  return sum;
}

// The mean pair difference over the window of pixel (x, y) at separation s; kNone
// where no pair of the window is inside, or where the cost is sure to exceed `limit`
// (a cost above it is of no use to the caller: the rows stop once their sum is).
float WindowCost(const RgbPicture& p, int x, int y, int s, float limit = kNone) {
  const int half = s / 2;
  // The window's columns whose pairs lie inside the picture: u = c - half from 0 and
  // u + s below the width.
  const int c0 = std::max(x - kHalfWindowX, half);
  const int c1 = std::min(x + kHalfWindowX + 1, p.width - s + half);
  if (c0 >= c1) return kNone;
  const int r0 = std::max(0, y - kHalfWindowY);
  const int r1 = std::min(p.height, y + kHalfWindowY + 1);
  const auto pairs = static_cast<float>((r1 - r0) * (c1 - c0));
  // The sum only grows: past this its quotient is above `limit` (the margin outweighs
  // the quotient's rounding; a division each row cost more than the rows it saved).
  const double past = static_cast<double>(limit) * pairs * (1 + 1e-5) + 1;
  int sum = 0;
  for (int r = r0; r < r1; ++r) {
    const std::uint8_t* a = p.Row(r) + 3 * (c0 - half);
    const std::uint8_t* b = a + 3 * s;
    // A whole window's rows have a length known here, in fewer and wider steps.
    sum += c1 - c0 == kWindowColumns ? Differences(a, b, 3 * kWindowColumns)
                                     : Differences(a, b, 3 * (c1 - c0));
    if (sum > past) return kNone;
  }
  return static_cast<float>(sum) / pairs;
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
    const float enough = ps.best + 0.25f * (mean - ps.best);
    for (int s = centre - 1; s <= centre + 1; ++s) {
      const float c = WindowCost(p, x, y, s, enough);
      if (c < bestCost) {
        bestCost = c;
        bestS = s;
      }
    }
    if (bestCost <= enough) {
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
  // separation, from the pattern's own floor to its usual cost a pixel away and no
  // further, as a pattern of single-pixel dots is unlike itself beyond a pixel: the
  // farther neighbour stands at that height, the best and the nearer one on the V's
  // sides. (The V through all three, as if it rose on beyond, pulled fractions of an
  // oversampled picture's shifts towards whole pixels.)
  const float far = std::max(ps.before, ps.after);
  const float near = std::min(ps.before, ps.after);
  const float span = 2 * far - ps.best - near;
  if (span <= 0) return s;
  const float off = std::clamp((far - near) / span, 0.0f, 0.5f);
  return ps.after < ps.before ? s + off : s - off;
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

// What is kept of a pixel's search once its separation is found: the sum and the
// count of its costs, its usual cost.
struct UsualCost {
  float sum = 0;
  std::int32_t count = 0;
};

// A match that is clear but for another valley as deep, where twice its separation
// matches as well as that valley: the other valley is the pair two links apart (a
// near surface's, when the search reaches twice its separation), not a rival.
bool SecondIsTwice(const RgbPicture& p, int x, int y, int hi, const PixelSearch& ps) {
  if (!Confident(ps, true) || 2 * ps.separation + 1 > hi) return false;
  float twice = kNone;
  for (int s = 2 * ps.separation - 1; s <= 2 * ps.separation + 1; ++s) {
    twice = std::min(twice, WindowCost(p, x, y, s, ps.second + kClearMargin));
  }
  return twice <= ps.second + kClearMargin;
}

// Whether pixel (x, y)'s own column, over the window's rows, matches at separation s
// clearly better than the pixel's usual cost: a window centred beside an edge can
// say no more than which surface most of it shows.
bool ColumnMatches(const RgbPicture& p, int x, int y, int s, const UsualCost& usual) {
  const int u = x - s / 2;
  if (usual.count == 0 || u < 0 || u + s >= p.width) return false;
  int sum = 0;
  int n = 0;
  for (int r = std::max(0, y - kHalfWindowY); r <= std::min(p.height - 1, y + kHalfWindowY); ++r) {
    sum += Diff(p.Row(r) + 3 * u, p.Row(r) + 3 * (u + s));
    ++n;
  }
  return static_cast<float>(sum) <=
         0.4f * static_cast<float>(n) * usual.sum / static_cast<float>(usual.count);
}

// A pixel seen by one eye only matches nothing; it lies on the farther of the two
// surfaces beside it (the nearer one hides it from the other eye). A step of d pixels
// of separation hides a band of d / 2 from one eye, widened by the match window.
// Gaps in a row no wider between trusted matches, beside a step: the pixels next to
// the nearer end whose own columns match as it does continue it, the rest take the
// farther end's separation; all count as trusted.
void FillOneEyeBands(const RgbPicture& picture, const std::vector<UsualCost>& usual, bool crossEyed,
                     float farPlane, std::vector<float>& sep, std::vector<bool>& trusted) {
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
             ColumnMatches(picture, k, y, s, usual[row + static_cast<std::size_t>(k)]);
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
void FillAmbiguous(int width, int height, int threads, std::vector<float>& sep,
                   const std::vector<bool>& trusted, float fallback) {
  const auto W = static_cast<std::size_t>(width) + 1;
  // The tables are written whole before they are read, their pages first touched by
  // the threads that fill them: each row's running sums (after a first row and column
  // of zeros), then the rows above added down the columns, each thread some columns.
  std::vector<double, UninitializedAllocator<double>> sum(W *
                                                          (static_cast<std::size_t>(height) + 1));
  std::vector<std::int32_t, UninitializedAllocator<std::int32_t>> count(sum.size());
  std::fill(sum.begin(), sum.begin() + static_cast<std::ptrdiff_t>(W), 0.0);
  std::fill(count.begin(), count.begin() + static_cast<std::ptrdiff_t>(W), 0);
  ForRowBands(height, threads, [&](int first, int last) {
    for (int y = first; y < last; ++y) {
      sum[(static_cast<std::size_t>(y) + 1) * W] = 0;
      count[(static_cast<std::size_t>(y) + 1) * W] = 0;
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
        sum[at] = rowSum;
        count[at] = rowCount;
      }
    }
  });
  ForRowBands(width, threads, [&](int first, int last) {
    for (std::size_t y = 1; y <= static_cast<std::size_t>(height); ++y) {
      for (auto x = static_cast<std::size_t>(first) + 1; x <= static_cast<std::size_t>(last); ++x) {
        sum[y * W + x] = sum[(y - 1) * W + x] + sum[y * W + x];
        count[y * W + x] += count[(y - 1) * W + x];
      }
    }
  });
  auto box = [&](const auto& table, int x0, int y0, int x1, int y1) {
    const auto a = [&](int x, int y) {
      return table[static_cast<std::size_t>(y) * W + static_cast<std::size_t>(x)];
    };
    return a(x1, y1) - a(x0, y1) - a(x1, y0) + a(x0, y0);
  };
  ForRowBands(height, threads, [&](int first, int last) {
    for (int y = first; y < last; ++y) {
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
  });
}

// The median of the 5 x 5 window about (x, y), cut by the picture's edges.
float WindowMedian(const std::vector<float>& in, int width, int height, int x, int y) {
  std::array<float, 25> window{};
  std::size_t n = 0;
  for (int r = std::max(0, y - 2); r <= std::min(height - 1, y + 2); ++r) {
    for (int c = std::max(0, x - 2); c <= std::min(width - 1, x + 2); ++c) {
      window[n++] = in[static_cast<std::size_t>(r) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(c)];
    }
  }
  std::nth_element(window.begin(), window.begin() + static_cast<std::ptrdiff_t>(n / 2),
                   window.begin() + static_cast<std::ptrdiff_t>(n));
  return window[n / 2];
}

// A 5 x 5 median (into `spare`, then swapped with `values`): single wrong matches go,
// edges stay. Whole windows go through the
// network many at a time, those cut by an edge one by one.
void Median5(int width, int height, int threads, std::vector<float>& values,
             std::vector<float>& spare) {
  constexpr int kSets = 256;
  const MedianNetwork network(25);
  const std::vector<float>& in = values;
  spare.resize(values.size());
  const auto W = static_cast<std::size_t>(width);
  ForRowBands(height, threads, [&](int first, int last) {
    std::vector<float> sets(25 * kSets);
    for (int y = first; y < last; ++y) {
      float* out = spare.data() + static_cast<std::size_t>(y) * W;
      const bool whole = y >= 2 && y < height - 2 && width >= 5;
      const int inner0 = whole ? 2 : width;
      const int inner1 = whole ? width - 2 : width;
      for (int x = 0; x < std::min(inner0, width); ++x)
        out[x] = WindowMedian(in, width, height, x, y);
      for (int x0 = inner0; x0 < inner1; x0 += kSets) {
        const int n = std::min(kSets, inner1 - x0);
        for (int k = 0; k < 25; ++k) {
          const float* from = in.data() + static_cast<std::size_t>(y - 2 + k / 5) * W +
                              static_cast<std::size_t>(x0 - 2 + k % 5);
          std::copy(from, from + n, sets.data() + k * kSets);
        }
        network.Apply(sets.data(), kSets, n);
        const float* median = sets.data() + network.MedianRow() * kSets;
        std::copy(median, median + n, out + x0);
      }
      for (int x = std::max(inner1, inner0); x < width; ++x)
        out[x] = WindowMedian(in, width, height, x, y);
    }
  });
  values.swap(spare);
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

// How far the edge-keeping smoothing reaches each way.
constexpr int kAlikeReach = 5;

// Adds to `sum` and `count`, for each of n values of `centre`, those of `row` from
// kAlikeReach before its place to kAlikeReach after it that lie within `near` of it,
// in that order; the sums stay in registers over the window's places.
VELDAN_VECTOR_CLONES void AddAlike(const float* __restrict centre, const float* __restrict row,
                                   int n, float near, float* __restrict sum,
                                   float* __restrict count) {
  for (int i = 0; i < n; ++i) {
    float s = sum[i];
    float c = count[i];
    for (int d = -kAlikeReach; d <= kAlikeReach; ++d) {
      const float v = row[i + d];
      const std::int32_t alike = Mask(std::abs(v - centre[i]) <= near);
      s += Pick(alike, v, 0.0f);
      c += Pick(alike, 1.0f, 0.0f);
    }
    sum[i] = s;
    count[i] = c;
  }
}

// The mean of the values within `near` of each one over a (2 kAlikeReach + 1)-square
// window: the noise of single matches on a smooth surface goes, steps of more than
// `near` stay. A row at a time, into `spare`, then swapped with `values`; the pixels
// whose windows the sides cut one by one.
void SmoothAlike(int width, int height, float near, int threads, std::vector<float>& values,
                 std::vector<float>& spare) {
  constexpr int R = kAlikeReach;
  const std::vector<float>& in = values;
  spare.resize(values.size());
  const auto W = static_cast<std::size_t>(width);
  const int inner0 = std::min(R, width);
  const int inner1 = std::max(inner0, width - R);
  ForRowBands(height, threads, [&](int first, int last) {
    std::vector<float> sum(W);
    std::vector<float> count(W);
    for (int y = first; y < last; ++y) {
      std::fill(sum.begin(), sum.end(), 0.0f);
      std::fill(count.begin(), count.end(), 0.0f);
      const float* centre = in.data() + static_cast<std::size_t>(y) * W;
      for (int r = std::max(0, y - R); r <= std::min(height - 1, y + R); ++r) {
        const float* row = in.data() + static_cast<std::size_t>(r) * W;
        AddAlike(centre + inner0, row + inner0, inner1 - inner0, near, sum.data() + inner0,
                 count.data() + inner0);
        const auto side = [&](int x) {
          for (int c = std::max(0, x - R); c <= std::min(width - 1, x + R); ++c) {
            if (std::abs(row[c] - centre[x]) <= near) {
              sum[static_cast<std::size_t>(x)] += row[c];
              count[static_cast<std::size_t>(x)] += 1.0f;
            }
          }
        };
        for (int x = 0; x < inner0; ++x) side(x);
        for (int x = inner1; x < width; ++x) side(x);
      }
      float* out = spare.data() + static_cast<std::size_t>(y) * W;
      for (std::size_t x = 0; x < W; ++x) out[x] = sum[x] / count[x];
    }
  });
  values.swap(spare);
}

// A median along each row over `reach` pixels either way: strips of echoes narrower
// than the reach go, steps stay.
void RowMedian(int width, int height, int reach, int threads, std::vector<float>& values) {
  constexpr int kSets = 256;
  const int n = 2 * reach + 1;
  // Whole windows through the network many at a time where it is small enough to
  // pay; those cut by an edge (or all, for wide windows) one by one.
  const bool network = n <= MedianNetwork::kMaxValues && width > 2 * reach;
  const MedianNetwork median(network ? n : 1);
  ForRowBands(height, threads, [&](int first, int last) {
    std::vector<float> row(static_cast<std::size_t>(width));
    std::vector<float> window;
    std::vector<float> sets(network ? static_cast<std::size_t>(n * kSets) : 0);
    const auto one = [&](float* line, int x) {
      window.assign(row.begin() + std::max(0, x - reach),
                    row.begin() + std::min(width, x + reach + 1));
      std::nth_element(window.begin(),
                       window.begin() + static_cast<std::ptrdiff_t>(window.size() / 2),
                       window.end());
      line[x] = window[window.size() / 2];
    };
    for (int y = first; y < last; ++y) {
      float* line = values.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
      std::copy(line, line + width, row.begin());
      const int inner0 = network ? reach : width;
      const int inner1 = network ? width - reach : width;
      for (int x = 0; x < inner0; ++x) one(line, x);
      for (int x0 = inner0; x0 < inner1; x0 += kSets) {
        const int count = std::min(kSets, inner1 - x0);
        for (int k = 0; k < n; ++k) {
          const float* from = row.data() + (x0 - reach + k);
          std::copy(from, from + count, sets.data() + k * kSets);
        }
        median.Apply(sets.data(), kSets, count);
        const float* m = sets.data() + median.MedianRow() * kSets;
        std::copy(m, m + count, line + x0);
      }
      for (int x = std::max(inner0, inner1); x < width; ++x) one(line, x);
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
  // The largest (or smallest) of `in` within `reach` of each place into `out`: the
  // neighbours at each distance in turn, over the whole row, in vector steps.
  const auto spread = [&](const std::vector<float>& in, std::vector<float>& out, auto pick) {
    std::copy(in.begin(), in.end(), out.begin());
    for (int d = 1; d <= std::min(reach, width - 1); ++d) {
      const auto D = static_cast<std::size_t>(d);
      for (std::size_t x = 0; x + D < in.size(); ++x) out[x] = pick(out[x], in[x + D]);
      for (std::size_t x = D; x < in.size(); ++x) out[x] = pick(out[x], in[x - D]);
    }
  };
  ForRowBands(height, threads, [&](int first, int last) {
    std::vector<float> near(static_cast<std::size_t>(width));
    std::vector<float> grown(static_cast<std::size_t>(width));
    std::vector<float> closed(static_cast<std::size_t>(width));
    for (int y = first; y < last; ++y) {
      float* line = values.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
      for (int x = 0; x < width; ++x) near[static_cast<std::size_t>(x)] = sign * line[x];
      spread(near, grown, [](float a, float b) { return std::max(a, b); });
      spread(grown, closed, [](float a, float b) { return std::min(a, b); });
      for (int x = 0; x < width; ++x) line[x] = sign * closed[static_cast<std::size_t>(x)];
    }
  });
}

// A float's bits as a number in the floats' order (the negatives' turned over).
std::uint32_t OrderedBits(float v) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}

// The p-th share (0..1) of the values: the k-th smallest, found by counting their
// ordered bits, the upper half and then the lower half of those in k's bin, in two
// passes over them (a partial sort of millions took as long as the search of a row).
float Percentile(const std::vector<float>& values, double p) {
  if (values.empty()) return 0;
  auto k = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
  std::vector<std::size_t> bins(std::size_t{1} << 16);
  const auto bin = [&](const auto& in) {
    std::fill(bins.begin(), bins.end(), 0);
    for (float v : values) {
      if (const auto b = in(OrderedBits(v))) ++bins[*b];
    }
    std::uint32_t b = 0;
    while (k >= bins[b]) k -= bins[b++];
    return b;
  };
  const std::uint32_t high =
      bin([](std::uint32_t bits) { return std::optional<std::uint32_t>(bits >> 16); });
  const std::uint32_t low = bin([high](std::uint32_t bits) {
    return bits >> 16 == high ? std::optional<std::uint32_t>(bits & 0xFFFFu) : std::nullopt;
  });
  const std::uint32_t bits = high << 16 | low;
  const std::uint32_t raw = (bits & 0x80000000u) != 0 ? bits & 0x7FFFFFFFu : ~bits;
  float v = 0;
  std::memcpy(&v, &raw, sizeof v);
  return v;
}

}  // namespace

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
  const float median = Percentile(values, 0.5);
  MassEdges edges{median, median};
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
// searched over every separation: `strips` strips of rows spread down the picture, or
// (0) as many as its height is worth.
struct SampleRange {
  float narrowest = 0;
  float widest = 0;
};

// The separations of the trusted matches of a sample: `count` bands of `rows` rows
// spread over the picture, their middle third searched over lo..hi. Pixels nearer the
// edges than a third of the width miss the wider separations; only the best matches
// are sought.
std::vector<float> SampleMatches(const RgbPicture& picture, int count, int rows, int lo, int hi,
                                 int jobs, const std::atomic<bool>& cancel) {
  const int width = picture.width;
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
  SearchScope scope;
  scope.fromColumn = width / 3;
  scope.toColumn = width - width / 3;
  scope.valleys = false;
  SearchBands(picture, bands, lo, hi, jobs, cancel, nullptr, scope);
  std::vector<float> trusted;
  for (std::size_t i = 0; i < results.size(); ++i) {
    const auto x = static_cast<int>(i % static_cast<std::size_t>(width));
    if (x < scope.fromColumn || x >= scope.toColumn) continue;
    if (Confident(results[i], true)) trusted.push_back(static_cast<float>(results[i].separation));
  }
  return trusted;
}

// `strips` bands of rows sampled (0: by the picture's height).
SampleRange SampleSeparations(const RgbPicture& picture, int lo, int hi, int jobs,
                              const std::atomic<bool>& cancel, int strips) {
  // More separations than this, and the sample (whose work grows with the square of
  // the width) is first searched in a quarter of its rows for the typical separation,
  // then in all of them about it only: from a third to three times it. That holds the
  // credible ones below with room to spare, and the matches are judged against much
  // the same usual cost as over every separation (from half to twice it, fewer were
  // trusted at the widest).
  constexpr int kCoarseFrom = 512;
  const int count = strips > 0 ? strips : std::clamp(picture.height / 160, 1, 16);
  const int rows = std::min(picture.height, kBandRows / 2);
  if (hi - lo > kCoarseFrom && rows >= 4) {
    std::vector<float> coarse = SampleMatches(picture, count, rows / 4, lo, hi, jobs, cancel);
    if (!coarse.empty()) {
      const float typical = Percentile(coarse, 0.5);
      const int from = std::max(lo, static_cast<int>(std::floor(typical / 3)));
      hi = std::min(hi, static_cast<int>(std::ceil(3 * typical)));
      lo = std::min(from, hi);
    }
  }
  const std::vector<float> trusted = SampleMatches(picture, count, rows, lo, hi, jobs, cancel);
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
  if (settings.settled) {
    lo = settings.settled->lo;
    hi = settings.settled->hi;
  } else {
    const SampleRange sample =
        SampleSeparations(picture, lo, hi, settings.jobs, cancel, settings.sampleStrips);
    const float top = std::max(std::min(1.9f * sample.narrowest, 1.3f * sample.widest + 2),
                               1.08f * sample.widest + 2);
    hi = std::clamp(static_cast<int>(std::floor(top)), lo, hi);
    lo = std::clamp(static_cast<int>(std::floor(0.85f * sample.narrowest)), lo, hi);
  }
  RevealSettled& settled = out.settled;
  settled.lo = lo;
  settled.hi = hi;

  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  // Each band's pixels are refined and judged on its thread as soon as it is searched;
  // of the search only the usual costs are kept.
  out.separation.resize(pixels);
  // How each pixel's match is trusted, in bytes: rows on several threads write them.
  constexpr std::uint8_t kSure = 1;
  constexpr std::uint8_t kBetween = 2;  // only as a match between two whole separations
  std::vector<std::uint8_t> sure(pixels);
  std::vector<UsualCost> usual(pixels);
  std::vector<Band> bands;
  const int bandRows = settings.searchRows > 0 ? settings.searchRows : kBandRows;
  for (int y = 0; y < height; y += bandRows)
    bands.push_back(Band{y, std::min(height, y + bandRows)});
  const auto judge = [&](const Band& band, int x0, int x1, PixelSearch* results) {
    for (int y = band.first; y < band.last; ++y) {
      for (int x = x0; x < x1; ++x) {
        PixelSearch& ps =
            results[static_cast<std::size_t>(y - band.first) * static_cast<std::size_t>(width) +
                    static_cast<std::size_t>(x)];
        PreferFraction(picture, x, y, lo, ps);
        const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                              static_cast<std::size_t>(x);
        out.separation[i] = Refine(ps);
        sure[i] = Confident(ps) || SecondIsTwice(picture, x, y, hi, ps) ? kSure
                  : ClearBetween(ps)                                    ? kBetween
                                                                        : 0;
        usual[i] = UsualCost{ps.sum, ps.count};
      }
    }
  };
  SearchBands(picture, bands, lo, hi, settings.jobs, cancel, progress, {}, judge);

  std::vector<bool> trusted(pixels);
  // Every pass over the rows from here on is worth about a pixel searched at eight
  // separations a pixel.
  const int threads =
      settings.jobs > 0 ? settings.jobs : ComputeThreads(static_cast<std::int64_t>(pixels) * 8);
  TrustBetweenOnLines(width, height, threads, out.separation, kSure, kBetween, sure);
  for (std::size_t i = 0; i < pixels; ++i) trusted[i] = sure[i] == kSure;
  std::vector<std::uint8_t>().swap(sure);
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
  settled.farPlane =
      static_cast<int>(std::lround(settings.crossEyed ? used.narrowest : used.widest));
  settled.widest = used.widest;
  if (settings.settled) {
    settled.farPlane = settings.settled->farPlane;
    settled.widest = settings.settled->widest;
  }
  out.farPlane = settled.farPlane;
  out.anchor = settings.anchor;
  if (settings.findAnchor && !settings.settled) {
    const Placement placement = FindPlacement(picture, out.separation, out.farPlane, hi);
    out.anchor = placement.anchor;
    out.anchorFound = placement.found;
  }
  const int edge = static_cast<int>(std::lround(settled.widest / 2));
  std::vector<float> trustedValues;
  for (std::size_t row = 0; row < pixels; row += static_cast<std::size_t>(width)) {
    for (int x = 0; x < width; ++x) {
      const std::size_t i = row + static_cast<std::size_t>(x);
      if (x < edge || x >= width - edge) trusted[i] = false;
      if (trusted[i]) trustedValues.push_back(out.separation[i]);
    }
  }
  // The smoothing's reach along the rows.
  const int reach = std::max(2, edge / 7);
  const int wideGap = kHalfWindowX + 1 + reach;
  // Oversampled pictures blend the pixels no link reaches with their neighbours, and
  // the placement test finds none; but with links from the centre a sloping surface
  // read at the pairs' centres breaks at the seam, and runs on straight across it
  // only when each half moves out from it as its links do: a far plane that the
  // rows choose clearly says so (read at the centres, none beyond the farthest does).
  if (settings.findAnchor && !settings.settled && !out.anchorFound &&
      FarFromSeam(width, height, out.separation, trusted, settings.crossEyed, wideGap,
                  static_cast<float>(out.farPlane))
          .clear) {
    out.anchor = RevealSettings::Anchor::kSymm;
    out.anchorFound = true;
  }
  const RevealSettings::Anchor anchor = out.anchor;
  // With links from the centre no link crosses the seam: a pair across it matches only
  // where the pattern's copies happen to meet there, as a random pattern's of the
  // repeat's width do; when they do not, the pairs across are left to the gap.
  settled.pairsAcrossSeam =
      settings.settled
          ? settings.settled->pairsAcrossSeam
          : anchor != RevealSettings::Anchor::kSymm ||
                PairsAcrossSeamHold(width, height, out.separation, trusted, out.farPlane);
  if (!settled.pairsAcrossSeam) {
    for (std::size_t i = 0; i < pixels; ++i) {
      const auto x = static_cast<int>(i % static_cast<std::size_t>(width));
      if (2 * std::abs(x - width / 2) < out.separation[i]) trusted[i] = false;
    }
  }
  // With links from the centre, only the windows reaching across the seam mix the two
  // halves' pairs; but the pairs about it have their far ends in the other half, where
  // its links meet the pattern, and match less cleanly: where the surface runs smooth
  // across the seam, those as far out as the windows and the row smoothing reach are
  // left to the gap too.
  std::vector<int> seamGap(static_cast<std::size_t>(height), kHalfWindowX + 1);
  float moveFar = static_cast<float>(out.farPlane);
  if (anchor == RevealSettings::Anchor::kSymm) {
    const SeamFar seamFar =
        FarFromSeam(width, height, out.separation, trusted, settings.crossEyed, wideGap, moveFar);
    moveFar = settings.settled ? settings.settled->seamFar : seamFar.far;
    for (std::size_t y = 0; y < seamGap.size(); ++y) {
      if (seamFar.rows[y]) seamGap[y] = wideGap;
    }
  }
  // Beside a step the picture hides a band of the farther surface from one eye, wherever
  // the depths were placed; links from an end also leave narrow echoes of the pattern
  // there, exact matches of no depth, which are left to the band's filling.
  if (anchor != RevealSettings::Anchor::kCentre)
    UntrustEchoRuns(width, height, kHalfWindowX, out.separation, trusted);
  FillOneEyeBands(picture, usual, settings.crossEyed, static_cast<float>(out.farPlane),
                  out.separation, trusted);
  // The usual costs are done with: their memory goes before the filling's tables come.
  std::vector<UsualCost>().swap(usual);
  FillAmbiguous(width, height, threads, out.separation, trusted, static_cast<float>(out.farPlane));
  std::vector<float> spare;  // the smoothings' results, then their inputs
  Median5(width, height, threads, out.separation, spare);
  RowMedian(width, height, reach, threads, out.separation);
  CloseFarStrips(width, height, reach, settings.crossEyed, threads, out.separation);
  SmoothAlike(width, height, 0.75f, threads, out.separation, spare);
  settled.seamFar = moveFar;
  if (anchor != RevealSettings::Anchor::kCentre) {
    MoveToAnchors(width, height, moveFar, anchor, seamGap, out.separation);
  }

  out.found = !trustedValues.empty();
  const MassEdges range = EdgesOfMass(trustedValues);
  settled.low = settings.settled ? settings.settled->low : range.narrowest;
  settled.high = settings.settled ? settings.settled->high : range.widest;
  const float low = settled.low;
  const float high = settled.high;
  out.nearest = settings.crossEyed ? high : low;
  out.farthest = settings.crossEyed ? low : high;
  out.grey.resize(pixels);
  const float span = out.farthest - out.nearest;
  ForRowBands(height, threads, [&](int first, int last) {
    for (std::size_t i = static_cast<std::size_t>(first) * static_cast<std::size_t>(width);
         i < static_cast<std::size_t>(last) * static_cast<std::size_t>(width); ++i) {
      const float t = std::abs(span) < 0.5f ? 0.0f : (out.farthest - out.separation[i]) / span;
      out.grey[i] = static_cast<std::uint8_t>(std::lround(255.0f * std::clamp(t, 0.0f, 1.0f)));
    }
  });
  return out;
}

}  // namespace veldan
