/*
 * Measures how closely revealed separations follow a depth map by fitting a straight line through
 * all compared pixels. One pass gathers the sums for the correlation and the line, and a second
 * counts the pixels near that line. The depth vector must hold as many values as the reveal has
 * pixels.
 */
#include "render/depth_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace veldan {

DepthCheck CheckDepth(const Revealed& revealed, const std::vector<std::uint8_t>& depth,
                      bool crossEyed, int margin) {
  const int width = revealed.width;
  // At least the middle columns stay: with width 10 and margin 8 the margin becomes 4, leaving
  // columns 4 and 5.
  const int from = std::clamp(margin, 0, width / 2 - 1);
  const double sign = crossEyed ? 1.0 : -1.0;  // nearness: larger for nearer
  double sd = 0, ss = 0, sdd = 0, sss = 0, sds = 0;
  std::int64_t n = 0;
  const auto each = [&](auto&& use) {
    for (int y = 0; y < revealed.height; ++y) {
      for (int x = from; x < width - from; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                              static_cast<std::size_t>(x);
        use(static_cast<double>(depth[i]), sign * static_cast<double>(revealed.separation[i]));
      }
    }
  };
  each([&](double d, double s) {
    sd += d;
    ss += s;
    sdd += d * d;
    sss += s * s;
    sds += d * s;
    ++n;
  });
  DepthCheck check;
  check.pixels = n;
  if (n == 0) return check;
  const auto count = static_cast<double>(n);
  const double vd = sdd - sd * sd / count;
  const double vs = sss - ss * ss / count;
  const double cov = sds - sd * ss / count;
  // A flat depth map or a flat reveal: nothing to correlate, and only an exact
  // match of the two flat planes reads.
  if (vd <= 0 || vs <= 0) {
    // Two flat planes score 1, a single flat one 0; dividing by its zero variance is avoided.
    check.correlation = vd <= 0 && vs <= 0 ? 1.0 : 0.0;
    check.withinStep = check.correlation;
    return check;
  }
  check.correlation = cov / std::sqrt(vd * vs);
  const double slope = cov / vd;  // separation per depth level
  const double at = (ss - slope * sd) / count;
  // A slope of 0.4 still allows one pixel, a slope of 2.5 allows 2.5.
  const double step = std::max(std::abs(slope), 1.0);
  std::int64_t within = 0;
  each([&](double d, double s) {
    if (std::abs(s - (at + slope * d)) <= step) ++within;
  });
  check.withinStep = static_cast<double>(within) / count;
  return check;
}

std::string CheckText(const DepthCheck& check) {
  char text[96];
  std::snprintf(text, sizeof text, "reads at r = %.3f, %.1f%% of pixels within one depth step",
                check.correlation, 100.0 * check.withinStep);
  return text;
}

}  // namespace veldan
