#include "render/far_from_seam.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

namespace veldan {
namespace {

// Each side's trusted separations over this many pixels beside the gap.
constexpr int kSpan = 96;
// A side is smooth when its separations lie this close to a line (pixels, RMS):
// whole-pixel steps alone come to 0.29.
constexpr double kSmooth = 0.35;
// Slopes (separation per pixel) flatter than this say little about the far plane.
constexpr double kSloping = 0.02;
constexpr float kStep = 0.25f;  // the far planes tried, apart
constexpr float kOff = 4;       // a clear choice costs clearly less than this far off

struct Points {
  std::vector<double> x, v;
};

struct LineFit {
  double slope = 0;
  double squares = std::numeric_limits<double>::infinity();  // the sum of squared residuals
};

LineFit FitLine(const Points& p) {
  const auto n = static_cast<double>(p.x.size());
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (std::size_t i = 0; i < p.x.size(); ++i) {
    sx += p.x[i];
    sy += p.v[i];
    sxx += p.x[i] * p.x[i];
    sxy += p.x[i] * p.v[i];
  }
  const double det = sxx * n - sx * sx;
  if (n < 2 || det <= 0) return LineFit{};
  LineFit fit;
  fit.slope = (sxy * n - sx * sy) / det;
  const double at = (sy - fit.slope * sx) / n;
  fit.squares = 0;
  for (std::size_t i = 0; i < p.x.size(); ++i) {
    const double r = p.v[i] - (at + fit.slope * p.x[i]);
    fit.squares += r * r;
  }
  return fit;
}

// The cost of far plane f: the squares of one line per row through both sides moved.
double CostOf(const std::vector<std::array<Points, 2>>& rows, float f, Points& moved) {
  double total = 0;
  for (const auto& sides : rows) {
    moved.x.clear();
    moved.v.clear();
    for (std::size_t k = 0; k < 2; ++k) {
      for (std::size_t i = 0; i < sides[k].x.size(); ++i) {
        const double move = (f - sides[k].v[i]) / 2;
        moved.x.push_back(sides[k].x[i] + (k == 0 ? -move : move));
        moved.v.push_back(sides[k].v[i]);
      }
    }
    total += FitLine(moved).squares;
  }
  return total;
}

}  // namespace

SeamFar FarFromSeam(int width, int height, const std::vector<float>& sep,
                    const std::vector<bool>& trusted, bool crossEyed, int gap, float fallback) {
  SeamFar out{fallback, std::vector<bool>(static_cast<std::size_t>(height), false), false};
  const int seam = width / 2;
  if (seam - gap - kSpan < 0 || seam + gap + kSpan > width) return out;
  std::vector<std::array<Points, 2>> rows;
  double base = 0;  // the squares of a line of its own for each side
  for (int y = 0; y < height; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    std::array<Points, 2> sides;
    std::array<LineFit, 2> fits;
    bool smooth = true;
    for (std::size_t k = 0; k < 2 && smooth; ++k) {
      const int from = k == 0 ? seam - gap - kSpan : seam + gap;
      for (int x = from; x < from + kSpan; ++x) {
        const std::size_t i = row + static_cast<std::size_t>(x);
        if (!trusted[i]) continue;
        sides[k].x.push_back(x - seam);
        sides[k].v.push_back(sep[i]);
      }
      fits[k] = FitLine(sides[k]);
      const auto n = static_cast<double>(sides[k].x.size());
      smooth = 2 * n >= kSpan && fits[k].squares <= kSmooth * kSmooth * n;
    }
    if (!smooth) continue;
    // Alike: the two slopes differ by less than half their mean.
    const double mean = (fits[0].slope + fits[1].slope) / 2;
    if (std::abs(mean) < kSloping || std::abs(fits[1].slope - fits[0].slope) > std::abs(mean))
      continue;
    base += fits[0].squares + fits[1].squares;
    rows.push_back(std::move(sides));
    out.rows[static_cast<std::size_t>(y)] = true;
  }
  if (rows.size() < static_cast<std::size_t>(height) / 4) return out;
  // Nothing lies beyond the far plane, and it lies not much beyond the farthest match.
  const float lo = crossEyed ? 0.75f * fallback : fallback - 1;
  const float hi = crossEyed ? fallback + 1 : 1.25f * fallback;
  std::vector<double> cost;
  Points moved;
  for (float f = lo; f <= hi; f += kStep) cost.push_back(CostOf(rows, f, moved));
  const auto best =
      static_cast<std::size_t>(std::min_element(cost.begin(), cost.end()) - cost.begin());
  // A clear choice: a minimum inside the range, where the cost a few pixels off rises
  // above it by more than twice what the best costs beyond a line of its own per side.
  const auto off = static_cast<std::size_t>(kOff / kStep);
  if (best < off || best + off >= cost.size()) return out;
  const double rise = std::min(cost[best - off], cost[best + off]) - cost[best];
  if (rise <= 2 * std::max(0.0, cost[best] - base) || rise <= 0.01 * base) return out;
  out.far = lo + kStep * static_cast<float>(best);
  out.clear = true;
  return out;
}

}  // namespace veldan

namespace veldan {

bool PairsAcrossSeamHold(int width, int height, const std::vector<float>& sep,
                         const std::vector<bool>& trusted, int far) {
  constexpr int kFewRows = 16;  // of the height, fewer rows with the far plane beside it
  const int seam = width / 2;
  const int out = far / 2 + 4;  // beyond the pairs across the seam
  if (seam - out < 0 || seam + out >= width) return true;
  // Within a few pixels: the far plane is the widest of the trusted, a little wide.
  const auto farAt = [&](std::size_t i) {
    return trusted[i] && std::abs(sep[i] - static_cast<float>(far)) <= 3;
  };
  int hold = 0;
  int fail = 0;
  for (int y = 0; y < height; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    if (!farAt(row + static_cast<std::size_t>(seam - out)) ||
        !farAt(row + static_cast<std::size_t>(seam + out)))
      continue;
    ++(farAt(row + static_cast<std::size_t>(seam)) ? hold : fail);
  }
  // A few rows are no rule: wrong matches come and go.
  return hold >= fail || hold + fail < height / kFewRows;
}

}  // namespace veldan
