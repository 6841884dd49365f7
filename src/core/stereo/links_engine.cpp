#include "core/stereo/links_engine.h"

#include <algorithm>

#include "core/stereo/pattern_colours.h"
#include "core/stereo/wide_row.h"

namespace veldan {

LinksEngine::LinksEngine() = default;
LinksEngine::~LinksEngine() = default;

void LinksEngine::Start(const HiddenRowSettings& settings, int width, RowPixels pixels) {
  width_ = std::max(width, 0);
  repeat_ = settings.repeatScale;
  pixels_ = pixels;
  core_.reset();
  wide_.reset();
  if (width_ <= kMaxHiddenRowWidth) {
    core_ = std::make_unique<HiddenRowWork>();
    StartHiddenRun(settings, width_, *core_);
  } else {
    wide_ = std::make_unique<WideRow>(settings, width_);
  }
  scratch_.resize(static_cast<std::size_t>(std::max(repeat_, 0)));
  columns_.resize(static_cast<std::size_t>(width_));
}

void LinksEngine::Make(std::span<const std::uint8_t> depth,
                       std::span<const std::uint8_t> patternRow, std::span<std::uint8_t> out) {
  if (pixels_ == RowPixels::kRgb) {
    Columns(depth, columns_);
    PatternColours(columns_, patternRow, pixels_, out);
  } else if (core_) {
    ComputeHiddenRow(depth, patternRow, *core_, out);
  } else {
    // Columns past the end of the pattern's row read 0, as in the program's rows.
    wide_->Compute(depth, columns_);
    for (std::size_t x = 0; x < columns_.size(); ++x) {
      out[x] = columns_[x] < patternRow.size() ? patternRow[columns_[x]] : 0;
    }
  }
}

void LinksEngine::Columns(std::span<const std::uint8_t> depth, std::span<std::uint16_t> out) {
  if (wide_) {
    wide_->Compute(depth, out);
    return;
  }
  // The program's rows carry bytes: a row of column numbers goes through them as its
  // low bytes, and, when the repeat passes 256 columns, once more as its high bytes.
  const auto w = static_cast<std::size_t>(width_);
  const std::size_t columns = scratch_.size();
  for (std::size_t i = 0; i < columns; ++i) scratch_[i] = static_cast<std::uint8_t>(i & 0xFF);
  ComputeHiddenRow(depth, scratch_, *core_, std::span(low_).first(w));
  if (repeat_ > 256) {
    for (std::size_t i = 0; i < columns; ++i) scratch_[i] = static_cast<std::uint8_t>(i >> 8);
    ComputeHiddenRow(depth, scratch_, *core_, std::span(high_).first(w));
  } else {
    std::fill_n(high_.begin(), w, std::uint8_t{0});
  }
  for (std::size_t x = 0; x < w; ++x) {
    out[x] = static_cast<std::uint16_t>(low_[x] | (high_[x] << 8));
  }
}

}  // namespace veldan
