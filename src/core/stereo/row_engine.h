#pragma once
// The row algorithms behind one door: a depth row and the pattern's row in, a row of
// the hidden image out. The renderer chooses its algorithm once, by name; each of its
// threads then makes an engine of its own and starts it once for the picture.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/stereo/hidden_row.h"

namespace veldan {

// What a row's pixels are: pattern indices, a byte each, or red, green, blue.
enum class RowPixels { kIndices, kRgb };

class RowEngine {
 public:
  virtual ~RowEngine() = default;
  // Called before the first row: rows `width` pixels wide of `pixels`, with the
  // settings at pixel scale. May be called again for another picture.
  virtual void Start(const HiddenRowSettings& settings, int width, RowPixels pixels) = 0;
  // One row: `depth` the width's depths, `patternRow` the pattern's row (at least
  // repeatScale pixels), `out` the width's pixels. Nothing of a row stays for the next.
  virtual void Make(std::span<const std::uint8_t> depth, std::span<const std::uint8_t> patternRow,
                    std::span<std::uint8_t> out) = 0;
};

// Makes one engine of the algorithm chosen; callable from any thread.
using RowEngineMaker = std::function<std::unique_ptr<RowEngine>()>;

// The algorithms' names, the default first: "classic" (the program's forward links,
// for rows of any width) and "hsr" (symmetric, with hidden-surface removal).
std::vector<std::string> RowEngineNames();

// The algorithm called `name`, its links in shifts of 1/oversample pixel (1 for
// whole pixels); std::invalid_argument for a name not in RowEngineNames or an
// oversample the algorithm does not take.
RowEngineMaker ChooseRowEngine(std::string_view name, int oversample = 1);

// The finest an oversampled algorithm goes.
inline constexpr int kMaxOversample = 8;

}  // namespace veldan
