#pragma once
// The depth map back out of a hidden image: for every pixel the horizontal
// separation at which the picture best matches itself over a small window, to a
// fraction of a pixel, smoothed where the match is ambiguous.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "render/rgb_picture.h"

namespace veldan {

// What a reveal settles from the whole picture before it fills and smooths: a band of a
// larger picture revealed with the whole's figures matches its neighbours.
struct RevealSettled {
  int lo = 0;  // the separations searched
  int hi = 0;
  int farPlane = 0;
  float widest = 0;             // of the trusted matches: the columns too near a side go
  bool pairsAcrossSeam = true;  // links from the centre: the pairs across the seam hold
  float seamFar = 0;            // links from the centre: the far plane the halves move by
  float low = 0;                // the separations the grey ramp spans
  float high = 0;
};

struct RevealSettings {
  int repeatHint = 0;      // > 0: the separation of the far plane, roughly
  bool crossEyed = false;  // near is the larger separation
  // Where the picture's maker placed a pixel's depth on its pair: at the pair's
  // centre (as seen), or where its links start (the left end for links from the
  // left, the right end for links from the right, each half for links from the centre).
  enum class Anchor { kCentre, kLtr, kSymm, kRtl } anchor = Anchor::kCentre;
  bool findAnchor = false;  // `anchor` found from the picture (the pairs' centres if it tells not)
  int jobs = 0;             // threads searching; 0: by the picture and the cores
  // Rows searched together, or (0) as many as pay; each searching thread holds their
  // results.
  int searchRows = 0;
  int sampleStrips = 0;  // > 0: the separations in use sampled from so many strips of rows
  std::optional<RevealSettled> settled;  // given: not found from this picture (anchor as given)
};

struct Revealed {
  int width = 0;
  int height = 0;
  std::vector<float> separation;   // pixels, top row first
  std::vector<std::uint8_t> grey;  // near = bright, the separations' range stretched over 0..255
  float nearest = 0;               // the separations the grey ramp spans
  float farthest = 0;
  int farPlane = 0;    // the separation of the farthest trusted matches
  bool found = false;  // some pixel matched itself clearly: the picture hides something
  RevealSettings::Anchor anchor = RevealSettings::Anchor::kCentre;  // where the depths were placed
  bool anchorFound = false;  // the picture told where (with findAnchor)
  RevealSettled settled;     // as found, or as given
};

// Reveals `picture`; `progress` gets the share done (0..1), one call at a time;
// `cancel` stops it early (the result is then incomplete).
Revealed Reveal(const RgbPicture& picture, const RevealSettings& settings,
                const std::atomic<bool>& cancel, const std::function<void(double)>& progress);

}  // namespace veldan
