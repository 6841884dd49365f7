#pragma once
// A pass over a picture's rows whose every row is its own: bands of rows made on
// the one worker pool.
#include <functional>

namespace veldan {

// Calls `pass(first, last)` for bands of rows covering 0..height - 1, on `threads`
// threads (the caller's among them); returns once every band is done and raises
// the first throw of a band. Bands must not write what another band reads.
void ForRowBands(int height, int threads, const std::function<void(int first, int last)>& pass);

}  // namespace veldan
