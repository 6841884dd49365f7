/*
 * Builds the start files as byte strings in memory, and MakeStartFiles pairs each with its name.
 * Both bitmaps follow one path: make the pixels, make a palette, fill in the standard headers,
 * then let BmpFile complete the sizes and join the parts. The torus takes its pixels from the
 * shape code, while the pattern tile takes them from seeded noise. The colour map is plain text
 * and needs none of this.
 */
#include "core/shapes/start_files.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "core/bmp/bmp_headers.h"
#include "core/bmp/rle8_encoder.h"
#include "core/graphics/driver_file.h"
#include "core/palette/palette.h"
#include "core/random.h"
#include "core/shapes/shape_depth_map.h"

namespace veldan {
namespace {

void Append(std::string& out, std::span<const std::uint8_t> bytes) {
  out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Headers, the 256-entry colour table, then `pixels` as stored.
std::string BmpFile(BmpHeaders headers, const Palette& palette,
                    std::span<const std::uint8_t> pixels) {
  // The sizes are set here because the length of compressed pixels is known only after encoding.
  // bfOffBits must already be filled in, which the callers leave to SetStandardHeader.
  headers.info.biSizeImage = static_cast<std::int32_t>(pixels.size());
  headers.file.bfSize = headers.file.bfOffBits + headers.info.biSizeImage;
  std::string out;
  Append(out, EncodeFileHeader(headers.file));
  Append(out, EncodeInfoHeader(headers.info));
  for (const PaletteEntry& entry : palette) {
    // A BMP colour table stores blue first, not red.
    Append(out, std::array{entry.blue, entry.green, entry.red, entry.reserved});
  }
  Append(out, pixels);
  return out;
}

// Clamping comes before the cast, because converting a double outside the byte's range is
// undefined.
std::uint8_t Byte(double value) {
  return static_cast<std::uint8_t>(std::clamp(std::nearbyint(value), 0.0, 255.0));
}

// Value noise on a lattice of `cells` x `cells` that wraps at the tile's edges,
// so the tile joins itself seamlessly in both directions; 0..1.
class TileNoise {
 public:
  // Takes cells * cells draws from `random`, so the lattice size also decides which numbers later
  // users of the same generator get.
  TileNoise(int cells, Random& random)
      : cells_(cells), lattice_(static_cast<std::size_t>(cells * cells)) {
    for (double& v : lattice_) v = random.Next(1024) / 1023.0;
  }
  // Blends the four surrounding nodes, first along x and then along y. With 7 cells a cell is 16
  // pixels wide: x = 40 gives fx = 2.5, halfway between nodes 2 and 3. At x = 111, x0 is 6 and its
  // right neighbour, node 7, wraps to node 0.
  double At(int x, int y) const {
    const double cell = static_cast<double>(kTileSide) / cells_;
    const double fx = x / cell;
    const double fy = y / cell;
    const int x0 = static_cast<int>(fx);
    const int y0 = static_cast<int>(fy);
    const double sx = Smooth(fx - x0);
    const double sy = Smooth(fy - y0);
    const double top = std::lerp(Node(x0, y0), Node(x0 + 1, y0), sx);
    const double bottom = std::lerp(Node(x0, y0 + 1), Node(x0 + 1, y0 + 1), sx);
    return std::lerp(top, bottom, sy);
  }

 private:
  // The slope is 0 at both ends, so neighbouring cells meet without a visible crease.
  static double Smooth(double t) { return t * t * (3 - 2 * t); }
  double Node(int x, int y) const {
    return lattice_[static_cast<std::size_t>((y % cells_) * cells_ + x % cells_)];
  }
  int cells_;
  std::vector<double> lattice_;
};

}  // namespace

std::vector<std::uint8_t> TorusDepthMap() {
  // Only a placeholder for the parameter: the doughnut draws no random numbers.
  Random unused;
  return ShapeDepthMap(Shape::kDoughnut, kTorusWidth, kTorusHeight, unused, "");
}

std::string TorusFile() {
  const std::vector<std::uint8_t> depth = TorusDepthMap();
  std::vector<std::uint8_t> encoded;
  // A BMP with positive height stores its bottom row first, while the depth map has its top row
  // first.
  for (int y = kTorusHeight - 1; y >= 0; --y) {
    EncodeRle8Row(std::span(depth).subspan(static_cast<std::size_t>(y) * kTorusWidth, kTorusWidth),
                  encoded);
  }
  EndRle8Bitmap(encoded);

  // Grey over the depths the torus uses, so that showing it with its own palette
  // shows the shape; deeper values stay white.
  const int highest = *std::max_element(depth.begin(), depth.end());
  Palette palette{};
  for (int i = 0; i < 256; ++i) {
    // With a highest depth of 23, entry 12 becomes 133 and entries from 23 up become 255. The max
    // with 1 prevents a division by zero if the map is entirely flat.
    const std::uint8_t grey = Byte(255.0 * std::min(i, highest) / std::max(highest, 1));
    palette[static_cast<std::size_t>(i)] = PaletteEntry{grey, grey, grey, 0};
  }
  BmpHeaders headers;
  SetStandardHeader(headers);
  headers.info.biWidth = kTorusWidth;
  headers.info.biHeight = kTorusHeight;
  // 1 is the BMP code for RLE8 and has to agree with how the rows were encoded above.
  headers.info.biCompression = 1;
  return BmpFile(headers, palette, encoded);
}

std::string PatternTileFile() {
  Random random;
  // The fixed seed makes the tile repeatable. The coarse lattice, the fine lattice and then the
  // grain draw from this one generator, so reordering them changes the picture.
  random.Seed(19);
  const TileNoise coarse(7, random);
  const TileNoise fine(16, random);

  // Rows bottom first, as stored.
  std::vector<std::uint8_t> pixels;
  pixels.reserve(static_cast<std::size_t>(kTileSide * kTileSide));
  for (int row = kTileSide - 1; row >= 0; --row) {
    for (int x = 0; x < kTileSide; ++x) {
      // Soft blotches set the hue; per-pixel grain gives the eyes fine detail to
      // lock onto, which is what lets the depth show sharply.
      const double blotch = 0.7 * coarse.At(x, row) + 0.3 * fine.At(x, row);
      // A draw of 0 gives -0.5 and a draw of 255 gives 0.5, so grain brightens as much as it
      // darkens.
      const double grain = (static_cast<double>(random.Next(256)) - 127.5) / 255.0;
      pixels.push_back(
          Byte(255.0 * std::clamp(0.5 + 1.5 * (blotch - 0.5) + 0.4 * grain, 0.0, 1.0)));
    }
  }

  // A sweep through deep indigo, violet, rose, amber and pale gold to sea green,
  // so that neighbouring grains differ in hue as well as in brightness.
  struct Stop {
    // `at` must rise strictly from 0 to 1 through the table, since the blend below divides by the
    // gap between two neighbouring stops.
    double at, red, green, blue;
  };
  static constexpr std::array<Stop, 7> kStops = {{{0.00, 25, 20, 70},
                                                  {0.18, 105, 40, 140},
                                                  {0.36, 215, 75, 120},
                                                  {0.54, 245, 160, 60},
                                                  {0.70, 250, 235, 170},
                                                  {0.86, 70, 175, 150},
                                                  {1.00, 15, 70, 95}}};
  Palette palette{};
  for (int i = 0; i < 256; ++i) {
    const double t = i / 255.0;
    // Finds the first stop at or beyond t, starting at 1 so that a lower stop exists. For i = 128,
    // t is about 0.502 and k ends at 3, between 0.36 and 0.54. Then f is about 0.79, which gives
    // red 239, green 142 and blue 73.
    std::size_t k = 1;
    while (k + 1 < kStops.size() && kStops[k].at < t) ++k;
    const Stop& lo = kStops[k - 1];
    const Stop& hi = kStops[k];
    const double f = (t - lo.at) / (hi.at - lo.at);
    palette[static_cast<std::size_t>(i)] =
        PaletteEntry{Byte(std::lerp(lo.blue, hi.blue, f)), Byte(std::lerp(lo.green, hi.green, f)),
                     Byte(std::lerp(lo.red, hi.red, f)), 0};
  }
  BmpHeaders headers;
  SetStandardHeader(headers);
  // Uncompressed BMP rows are padded to a multiple of 4 bytes; 112 already is one, so the pixels
  // go in unpadded. Another tile side would have to keep to that.
  headers.info.biWidth = kTileSide;
  headers.info.biHeight = kTileSide;
  return BmpFile(headers, palette, pixels);
}

std::string ColorMapFile() {
  std::string out;
  for (int i = 0; i < 256; ++i) {
    // Dividing by 256, not 255, keeps the last line from repeating the first, so the wheel closes
    // in even steps.
    const double t = i / 256.0;
    const double tau = 2 * std::numbers::pi;
    const int red = Byte(127.5 + 110 * std::cos(tau * t));
    // The three channels are the same wave, a third of a turn apart, swinging between 17.5 and
    // 237.5 before rounding.
    const int green = Byte(127.5 + 110 * std::cos(tau * (t - 1.0 / 3)));
    const int blue = Byte(127.5 + 110 * std::cos(tau * (t - 2.0 / 3)));
    out += std::to_string(red) + ' ' + std::to_string(green) + ' ' + std::to_string(blue) + "\r\n";
  }
  return out;
}

std::vector<StartFile> MakeStartFiles() {
  std::vector<StartFile> files;
  files.push_back({"SVGA256.BGI", DriverFileContents()});
  files.push_back({"TORUS.BMP", TorusFile()});
  files.push_back({"PT1.BMP", PatternTileFile()});
  files.push_back({"VEL1.MAP", ColorMapFile()});
  return files;
}

}  // namespace veldan
