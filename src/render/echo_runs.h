#pragma once
// Links from an end copy a pattern of the repeat's width along chains of links, and
// beside a step the pixels no link reaches (which keep the pattern) repeat, exactly,
// pixels a chain's worth of shifts away: a narrow run of a separation between the
// two sides' that no depth has, or one nearer than both beside a step from a nearer
// surface on its left. Such a run beside two flat ones, no wider than the step's
// one-eye band with the window, is left to the band's filling.
// `sep` and `trusted` are width x height, top row first; `halfWindow` the match
// window's half width.
#include <vector>

namespace veldan {

void UntrustEchoRuns(int width, int height, int halfWindow, const std::vector<float>& sep,
                     std::vector<bool>& trusted);

}  // namespace veldan
