/*
 * Makes a row in two steps, depths to pattern columns, then columns to colours; Start must run
 * before Make, which dereferences row_.
 */
#include "core/stereo/hsr_engine.h"

#include <algorithm>

#include "core/stereo/pattern_colours.h"

namespace veldan {

void HsrEngine::Start(const HiddenRowSettings& settings, int width, RowPixels pixels) {
  pixels_ = pixels;
  // A negative width would turn into a huge size when cast for the vectors.
  const int w = std::max(width, 0);
  row_.emplace(w, settings.repeatScale, settings.zScale, settings.hideType == HideType::kInvert);
  columns_.resize(static_cast<std::size_t>(w));
}

void HsrEngine::Make(std::span<const std::uint8_t> depth, std::span<const std::uint8_t> patternRow,
                     std::span<std::uint8_t> out) {
  row_->Compute(depth, columns_);
  PatternColours(columns_, patternRow, pixels_, out);
}

}  // namespace veldan
