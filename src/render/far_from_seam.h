#pragma once
// With links from the centre, the revealed separations of the two halves move apart
// from the seam by half of (far - s) each, s the separation and far the far plane's
// (depth 0's): where nothing in the picture lies that far, the far plane is the one
// that makes a sloping surface run on straight across the seam.
#include <vector>

namespace veldan {

struct SeamFar {
  float far = 0;           // the far plane's separation, or the fallback
  std::vector<bool> rows;  // the rows smooth and sloping alike on both sides of the seam
  bool clear = false;      // the rows chose `far`: not the fallback
};

// From `sep` (width x height, separations at the pairs' centres, trusted where
// `trusted`), leaving out `gap` pixels each side of the seam (width / 2). The rows
// whose two sides are smooth and slope alike choose the far plane together: the
// least squares of one line per row through both moved sides. `fallback` (the
// farthest trusted separation) stands when too few rows do or the choice is not
// clear; the far plane lies no nearer than it.
SeamFar FarFromSeam(int width, int height, const std::vector<float>& sep,
                    const std::vector<bool>& trusted, bool crossEyed, int gap, float fallback);

// Whether the pairs across the seam (width / 2) tell the truth: in the rows where the
// far plane lies on both sides of it, the seam shows the far plane too, in most; or
// too few rows (under a sixteenth) have the far plane on both sides to tell. `sep` and
// `trusted` as above; `far` the far plane's separation.
bool PairsAcrossSeamHold(int width, int height, const std::vector<float>& sep,
                         const std::vector<bool>& trusted, int far);

}  // namespace veldan
