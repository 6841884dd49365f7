#pragma once
// The reveal's block matching: for every pixel of bands of rows, the separation at
// which a 7 x 7 window about it best matches itself, over a range of separations, by
// running box sums (one pass per separation over tiles that stay in the cache).
#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "render/rgb_picture.h"

namespace veldan {

// The window a match is measured over: 7 x 7 pixels.
inline constexpr int kHalfWindowX = 3;
inline constexpr int kHalfWindowY = 3;
inline constexpr float kNone = std::numeric_limits<float>::infinity();
// What a cost must stand below another's by, besides a share of it, to beat it clearly.
inline constexpr float kClearMargin = 0.5f;

// The search of one pixel over the separations tried; a cost is the mean of the
// window's pair differences (the red, green and blue ones added).
struct PixelSearch {
  float best = kNone;
  float before = kNone;  // the cost one separation below the best
  float after = kNone;   // and one above
  int separation = 0;
  float second = kNone;  // the best cost of another valley: an equal one makes the match ambiguous
  float sum = 0;         // of every cost, for the confidence
  int count = 0;
};

// Rows first..last - 1 of a band, their results at `results` (a row of PixelSearch
// per band row, the picture's width long), or where that is null in a buffer of the
// searching thread's own, handed to BlockDone.
struct Band {
  int first = 0;
  int last = 0;
  PixelSearch* results = nullptr;
};

// Which of a band's pixels a search finds and what it keeps: the columns fromColumn..
// toColumn - 1 (clipped to the picture; the others' results are left as they are),
// and, unless `valleys` is false, the costs about the best and another valley's
// (without them before, after and second stay kNone, and the search takes a third
// less time).
struct SearchScope {
  int fromColumn = 0;
  int toColumn = std::numeric_limits<int>::max();
  bool valleys = true;
};

// Called on the searching thread as each block of a band is done: the band, the
// block's columns x0..x1 - 1 and the band's results (as in Band), which a thread's
// own buffer holds only until the call returns.
using BlockDone = std::function<void(const Band& band, int x0, int x1, PixelSearch* results)>;

// The bands searched over separations lo..hi on `jobs` threads of the worker pool, or
// (0) as many as their work is worth; `progress` gets the share done.
// The pair of pixel x at separation s is (x - s/2, x - s/2 + s).
void SearchBands(const RgbPicture& picture, const std::vector<Band>& bands, int lo, int hi,
                 int jobs, const std::atomic<bool>& cancel,
                 const std::function<void(double)>& progress, const SearchScope& scope = {},
                 const BlockDone& done = nullptr);

}  // namespace veldan
