/*
 * Builds the 256-entry colour table for an output from the pattern, a colour map file or a seeded
 * random walk, as the settings choose.
 */
#include "render/output_palette.h"

#include <vector>

#include "core/palette/random_palette.h"
#include "core/palette/start_palette.h"
#include "render/color_map_file.h"

namespace veldan {

Colors256 StartColors() {
  Colors256 colors{};
  for (std::size_t i = 0; i < colors.size(); ++i) {
    // Widen6 brings the start palette's 6-bit components to 8 bits.
    colors[i] = Widen6(StartPalette()[i]);
  }
  return colors;
}

Colors256 OutputPalette(const RenderSettings& settings, const PatternTile& pattern) {
  // Starts all zero, so entries that a short pattern table or map does not reach stay black;
  // entries past 256 are ignored.
  Colors256 colors{};
  switch (settings.palette) {
    case PaletteSource::kPattern:
      for (std::size_t i = 0; i < colors.size() && i < pattern.palette.size(); ++i) {
        colors[i] = pattern.palette[i];
      }
      break;
    case PaletteSource::kMap: {
      const std::vector<ColorMapEntry> entries = ReadColorMapFile(settings.mapFile);
      for (std::size_t i = 0; i < entries.size() && i < colors.size(); ++i) {
        colors[i] = Rgb8{entries[i].red, entries[i].green, entries[i].blue};
      }
      break;
    }
    case PaletteSource::kRandom: {
      Random random;
      random.Seed(settings.seed);
      // Degree 3 gives 8. The cast to 16 bits holds degrees up to 15; 16 would become 0.
      const Palette walk =
          RandomWalkPalette(random, static_cast<std::uint16_t>(1u << settings.randomDegree));
      for (std::size_t i = 0; i < colors.size(); ++i) {
        colors[i] = Rgb8{walk[i].red, walk[i].green, walk[i].blue};
      }
      break;
    }
  }
  return colors;
}

}  // namespace veldan
