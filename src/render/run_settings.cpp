/*
 * Turns option text into the checked values a render works with: its settings, its pattern tile
 * and the size of a drawn map. Malformed text ends in a UsageError naming the option, with the
 * standard exceptions of the number and pattern parsers translated to it, while a pattern file
 * that fails to load stays an ImageError. The repeat and oversample checks take plain numbers
 * instead of the options, because they need the pattern's width, which is known only once there is
 * a tile.
 */
#include "render/run_settings.h"

#include <algorithm>
#include <ctime>
#include <optional>

#include "core/patterns/generated_pattern.h"
#include "core/random.h"
#include "image/image_rows.h"
#include "render/depth_fit.h"
#include "render/drawn_depth.h"
#include "render/generated_tile.h"

namespace veldan {
namespace {

int ParseWhole(const std::string& text, const std::string& what) {
  std::size_t used = 0;
  int value = 0;
  try {
    value = std::stoi(text, &used);
  } catch (const std::exception&) {
    // stoi throws for empty text, for text without a leading number and for a value beyond int;
    // all of them join the error below.
    used = 0;
  }
  // stoi stops at the first character it can't use: 12x gives 12 with used = 2, and the length of
  // 3 shows that something was left over.
  if (used == 0 || used != text.size())
    throw UsageError(what + ": " + text + " is not a whole number");
  return value;
}

void ParsePalette(const std::string& text, RenderSettings& s) {
  if (text == "pattern") {
    // A bare map= fails the length test and falls through to the usage error at the end, so
    // mapFile is never set empty here.
    s.palette = PaletteSource::kPattern;
  } else if (text.rfind("map=", 0) == 0 && text.size() > 4) {
    s.palette = PaletteSource::kMap;
    s.mapFile = text.substr(4);
  } else if (text.rfind("random=", 0) == 0) {
    s.palette = PaletteSource::kRandom;
    s.randomDegree = ParseWhole(text.substr(7), "--palette random");
    if (s.randomDegree < 0 || s.randomDegree > 8) {
      throw UsageError("--palette random=N takes a degree 0..8, not " + text.substr(7));
    }
  } else {
    throw UsageError("--palette takes pattern, map=FILE or random=N, not " + text);
  }
}

// The generated pattern `text` names, if any; a usage error for a bad one.
std::optional<GeneratedPattern> GeneratedNamed(const std::string& text) {
  try {
    // Text that names no generated pattern comes back as an empty optional, which lets the caller
    // go on to the other kinds; only a badly written one throws.
    return ParseGeneratedPattern(text);
  } catch (const std::invalid_argument& e) {
    throw UsageError(std::string("--pattern ") + e.what());
  }
}

}  // namespace

PatternTile MakePattern(const std::string& text, std::uint32_t seed, int repeat) {
  // A generated pattern is as wide as the repeat (100 without -r), so that it joins
  // itself at every repeat, and 100 rows high.
  if (const std::optional<GeneratedPattern> generated = GeneratedNamed(text)) {
    return GeneratedTile(*generated, repeat > 0 ? repeat : 100, 100, seed);
  }
  if (text == "random" || text.rfind("random=", 0) == 0) {
    int width = 100;
    int height = 100;
    // Both random and random= keep the 100 x 100 default, since neither has anything after its
    // first 7 characters.
    if (text.size() > 7) {
      const std::string size = text.substr(7);
      const std::size_t x = size.find('x');
      if (x == std::string::npos) throw UsageError("--pattern random=WxH, not " + text);
      // For random=64x32 the size is 64x32 and x is 2, giving 64 and 32. A second x stays in the
      // height's text, so 64x32x2 is refused as not a whole number.
      width = ParseWhole(size.substr(0, x), "--pattern random width");
      height = ParseWhole(size.substr(x + 1), "--pattern random height");
      if (width < 1 || height < 1 || width > kMaxPatternWidth || height > 4096) {
        throw UsageError("--pattern random=WxH takes 1..32767 x 1..4096, not " + size);
      }
    }
    Random random;
    random.Seed(seed);
    return RandomPattern(width, height, random);
  }
  try {
    return LoadPattern(text);
  } catch (const ImageError& e) {
    // Thrown again with the path in front, so that the message tells which file failed.
    throw ImageError(text + ": " + e.what());
  }
}

DepthMode DepthModeOf(const Options& o) {
  // Any other word, the empty one included, falls to kAuto without an error; the symmetry in
  // SettingsOf falls to kSymm in the same way.
  return o.depth == "index"  ? DepthMode::kIndex
         : o.depth == "gray" ? DepthMode::kGray
         : o.depth == "luma" ? DepthMode::kLuma
                             : DepthMode::kAuto;
}

RenderSettings SettingsOf(const Options& o) {
  RenderSettings s;
  s.zScale = o.zScale;
  s.repeat = o.repeat;
  s.symmetry = o.symmetry == "ltr"   ? Symmetry::kLtr
               : o.symmetry == "rtl" ? Symmetry::kRtl
                                     : Symmetry::kSymm;
  s.hideType = o.invert ? HideType::kInvert : HideType::kNormal;
  ParsePalette(o.palette, s);
  // The words default and none are reserved and can't be caption text themselves; empty text also
  // means no caption.
  if (o.caption == "default") {
    s.caption = CaptionMode::kDefault;
  } else if (o.caption == "none" || o.caption.empty()) {
    s.caption = CaptionMode::kNone;
  } else {
    s.caption = CaptionMode::kText;
    s.captionText = o.caption;
  }
  s.guideMarks = o.guideMarks;
  s.magnify = o.magnify;
  s.depth = DepthModeOf(o);
  // Without a seed the clock in whole seconds is taken, so two runs started within the same second
  // get the same one.
  s.seed = o.seed.value_or(static_cast<std::uint32_t>(std::time(nullptr)));
  s.oversample = o.oversample;
  s.algorithm = o.algorithm;
  s.inPlace = o.inPlace;
  if (s.algorithm == "hsr" && o.oversample > 1) {
    throw UsageError("--oversample goes with --algorithm classic only");
  }
  s.jobs = o.jobs;  // 0: by the picture and the cores
  // A depth scale given by the user is kept as it is; fitting is only for runs without one.
  s.fitDepth = !o.zGiven;
  if (o.depthFraction) {
    const std::optional<double> f = ParseDepthFraction(*o.depthFraction);
    if (!f) {
      throw UsageError("--depth-fraction takes a number above 0 and at most 1, not " +
                       *o.depthFraction);
    }
    s.depthFraction = *f;
  }
  // A generated pattern is made at the repeat: nothing to fit.
  s.fitPattern = !o.magnifyGiven && !GeneratedNamed(o.pattern);
  s.tileable = o.tileable;
  return s;
}

void CheckOversample(int oversample, int repeat, int patternWidth) {
  const int widest = std::max(repeat, patternWidth);
  // Multiplied in 64 bits so the product can't overflow before it is compared. At 8192 pixels an
  // oversample of 4 makes 32768 and is refused, with 32767 / 8192 = 3 suggested; at 8191 it makes
  // 32764 and passes. The division is reached only when widest is above 0.
  if (oversample > 1 && std::int64_t{widest} * oversample > 32767) {
    throw UsageError("--oversample " + std::to_string(oversample) + " with a repeat or pattern " +
                     std::to_string(widest) +
                     " pixels wide passes 32767 fine pixels: use at most " +
                     std::to_string(std::max(1, 32767 / widest)));
  }
}

void CheckRepeat(int repeat, int patternWidth) {
  if (repeat == 0) return;
  // A pattern narrower than 30 lowers the bound to its own width: 20 pixels allow only a repeat of
  // 20, while 100 allow 30 to 100.
  const int low = std::min(30, patternWidth);
  if (repeat < low || repeat > patternWidth) {
    throw UsageError("--repeat " + std::to_string(repeat) + " is outside " + std::to_string(low) +
                     ".." + std::to_string(patternWidth) + " (30 up to the pattern's width)");
  }
}

Size ParseSize(const std::string& text) {
  // No --size is not an error: the default Size goes back and the checks below are skipped.
  if (text.empty()) return Size{};
  const std::size_t x = text.find('x');
  if (x == std::string::npos) throw UsageError("--size takes WxH, not " + text);
  Size size{ParseWhole(text.substr(0, x), "--size width"),
            ParseWhole(text.substr(x + 1), "--size height")};
  if (size.width < 1 || size.height < 1 || size.width > kMaxImageSide ||
      size.height > kMaxImageSide) {
    throw UsageError("--size takes 1..65535 x 1..65535, not " + text);
  }
  // Each side may be in range while the area is not: 65535 x 65535 is over 4 billion, more than a
  // 32-bit int holds, hence the 64-bit product.
  if (std::int64_t{size.width} * size.height > kMaxDrawnPixels) {
    throw UsageError("--size " + text + " is more than " + std::to_string(kMaxDrawnPixels) +
                     " pixels, the most a drawn depth map may have");
  }
  return size;
}

}  // namespace veldan
