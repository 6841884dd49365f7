#include "render/reveal_bands.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/threads/workers.h"
#include "render/rgb_picture.h"

namespace veldan {
namespace {

// The rows of a strip of the first pass: as many as the search's own sample strips.
constexpr int kStripRows = 16;
constexpr int kMostStrips = 16;

// A band's rows with its margins: within kBandPixels, but never fewer than a strip's
// rows besides the margins (a picture 65,535 wide takes more), which would search each
// row three times over, and leave the first pass too few strips to meet its surfaces.
int RowsFitting(std::int64_t width, const BandRows& bands) {
  if (bands.rows > 0) return bands.rows;
  return static_cast<int>(
      std::max<std::int64_t>(kStripRows + 2 * bands.margin, kBandPixels / width));
}

// Strips of rows spread evenly down the picture, from its top to its bottom, read as
// one short picture: where
// they meet, the rows' pairs still lie along the rows.
RgbPicture ReadStrips(const std::string& path, int probeRows) {
  RgbRowReader reader(path);
  const int height = reader.Height();
  const int total = std::min(height, probeRows);
  const int count = std::clamp(total / kStripRows, 1, kMostStrips);
  const int rows = total / count;
  RgbPicture strips;
  strips.width = reader.Width();
  strips.height = rows * count;
  strips.rgb.resize(static_cast<std::size_t>(strips.height) * reader.RowBytes());
  std::vector<std::uint8_t> skipped(reader.RowBytes());
  int y = 0;
  for (int k = 0; k < count; ++k) {
    // The first and the last rows among them: the far plane shows most at the sides.
    const int first = count == 1 ? (height - rows) / 2
                                 : static_cast<int>(std::int64_t{height - rows} * k / (count - 1));
    for (; y < first; ++y) reader.Next(skipped.data());
    for (int r = 0; r < rows; ++r, ++y) {
      reader.Next(strips.rgb.data() + static_cast<std::size_t>(k * rows + r) * reader.RowBytes());
    }
  }
  return strips;
}

// Band rows first..last - 1 in `window`, which holds rows `from` onwards: the rows
// before `first` go, those up to `last` are read on.
void MoveWindow(RgbRowReader& reader, RgbPicture& window, int& from, int first, int last) {
  const std::size_t rowBytes = reader.RowBytes();
  const int held = window.height;
  const int keep = std::max(0, from + held - first);
  if (keep < held) {
    std::memmove(window.rgb.data(),
                 window.rgb.data() + static_cast<std::size_t>(held - keep) * rowBytes,
                 static_cast<std::size_t>(keep) * rowBytes);
  }
  window.height = last - first;
  window.rgb.resize(static_cast<std::size_t>(window.height) * rowBytes);
  for (int r = keep; r < window.height; ++r) {
    reader.Next(window.rgb.data() + static_cast<std::size_t>(r) * rowBytes);
  }
  from = first;
}

// The search's rows and threads: each thread holds a few rows' results, so at most as
// many threads as fit kThreadBytes search together.
RevealSettings Bounded(RevealSettings settings, int width) {
  constexpr int kSearchRows = 8;
  constexpr std::int64_t kThreadBytes = std::int64_t{48} << 20;
  // A pixel's search results, and its planes over the rows and the window's reach.
  const std::int64_t perThread =
      std::int64_t{width} * (kSearchRows * 28 + (kSearchRows + 6) * 3) + (std::int64_t{1} << 20);
  const auto fitting = static_cast<int>(std::max<std::int64_t>(1, kThreadBytes / perThread));
  settings.searchRows = kSearchRows;
  settings.jobs = std::min(settings.jobs > 0 ? settings.jobs : UsableCores(), fitting);
  return settings;
}

}  // namespace

Revealed RevealInBands(const std::string& path, const RevealSettings& settings,
                       const BandRows& bands, const std::atomic<bool>& cancel,
                       const std::function<void(double)>& progress, const GreyRowSink& sink) {
  Revealed whole;
  {
    const int width = RgbRowReader(path).Width();
    const RgbPicture strips =
        ReadStrips(path, bands.probeRows > 0 ? bands.probeRows : 2 * RowsFitting(width, bands));
    RevealSettings first = Bounded(settings, strips.width);
    first.sampleStrips = strips.height / kStripRows;
    whole = Reveal(strips, first, cancel, nullptr);
  }
  RgbRowReader reader(path);
  whole.width = reader.Width();
  whole.height = reader.Height();
  whole.separation.clear();
  whole.grey.clear();
  if (!whole.found || cancel.load()) return whole;
  RevealSettings fixed = Bounded(settings, whole.width);
  fixed.findAnchor = false;
  fixed.anchor = whole.anchor;
  fixed.settled = whole.settled;
  const int margin = std::max(0, bands.margin);
  const int rows = std::max(1, RowsFitting(whole.width, bands) - 2 * margin);
  RgbPicture window;
  window.width = whole.width;
  int from = 0;
  for (int first = 0; first < whole.height && !cancel.load(); first += rows) {
    const int last = std::min(whole.height, first + rows);
    const int top = std::max(0, first - margin);
    MoveWindow(reader, window, from, top, std::min(whole.height, last + margin));
    const Revealed band = Reveal(window, fixed, cancel, nullptr);
    for (int y = first; y < last; ++y) {
      const std::size_t at =
          static_cast<std::size_t>(y - top) * static_cast<std::size_t>(window.width);
      sink(y, std::span<const std::uint8_t>(band.grey).subspan(
                  at, static_cast<std::size_t>(window.width)));
    }
    if (progress) progress(static_cast<double>(last) / whole.height);
  }
  return whole;
}

}  // namespace veldan
