#pragma once
// The symmetric constraint algorithm with hidden-surface removal (Thimbleby, Inglis
// and Witten, 1994), for --algorithm hsr: every pixel's pair is placed symmetrically
// about it, a pair is linked only where both eyes see the surface, and linked
// pixels share one colour.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace veldan {

class HsrRow {
 public:
  // `repeat`: the separation of the far plane (half the eye separation); `zScale`
  // sets the depth of field, so that depth d is d x zScale pixels of separation
  // nearer than the far plane, as with the program's links; `crossEyed`: for eyes
  // that cross in front of the picture, where nearer is wider.
  HsrRow(int width, int repeat, double zScale, bool crossEyed);
  // out[x] (width entries): the pattern column pixel x takes, for depth row `depth`.
  void Compute(std::span<const std::uint8_t> depth, std::span<std::uint16_t> out);

 private:
  bool Visible(int x) const;
  void Link(int left, int right);
  std::uint16_t FreeColumn(int x) const;

  int width_;
  int repeat_;
  // The depth of field: the near plane's separation lies this many repeats from the
  // far plane's.
  static constexpr double kDepthOfField = 0.6;
  double eye_;      // the eye separation, in pixels
  double nearest_;  // the near plane's distance
  std::vector<int> same_;
  std::vector<double> distance_;      // the row's, from the eyes, the picture at 1
  std::vector<std::uint8_t> hidden_;  // of each point: no eye pair sees it
  // Of each pixel: kLeftEnd and/or kRightEnd, the ends of linked pairs it is.
  static constexpr std::uint8_t kLeftEnd = 1;
  static constexpr std::uint8_t kRightEnd = 2;
  std::vector<std::uint8_t> linked_;
  std::array<int, 256> separation_{};     // of every depth value
  std::array<double, 256> distanceOf_{};  // and its distance
};

}  // namespace veldan
