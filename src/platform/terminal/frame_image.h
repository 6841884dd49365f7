#pragma once
// The graphics screen turned into text for a terminal: an image in cells or pixels.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pc/framebuffer.h"

namespace veldan {

// How a terminal can show pixels: as coloured symbols in its cells, or as a
// real image through one of the graphics protocols.
enum class ImagePixels { kSymbols, kSixel, kKitty, kIterm };
// How many colours a symbol image may use.
enum class ImageColors { kTrue, k256, k16, k8 };

struct ImageTarget {
  ImagePixels pixels = ImagePixels::kSymbols;
  ImageColors colors = ImageColors::kTrue;
  bool utf8 = true;     // half-block symbols need UTF-8; otherwise coloured blanks
  int cellWidthPx = 8;  // one cell in screen pixels (for the pixel protocols)
  int cellHeightPx = 16;
};

// Turns frames into terminal output. The output places itself (it starts with a
// cursor move to the top left) and leaves the attributes reset.
class FrameImage {
 public:
  virtual ~FrameImage() = default;
  // The whole frame, fitted into at most `maxColumns` x `maxRows` cells.
  virtual std::string Render(const Framebuffer& frame, int maxColumns, int maxRows) = 0;
};

// The best renderer for the target: chafa when the program has it, our own
// half-block symbols otherwise.
std::unique_ptr<FrameImage> MakeFrameImage(const ImageTarget& target);
// Our own renderer (no library): two pixels per cell in half-block symbols.
std::unique_ptr<FrameImage> MakeBlockImage(const ImageTarget& target);

// What the terminal named by the environment can show. `cursesColors` is the
// colour count curses found, `utf8` whether the locale encodes UTF-8.
// `askSixel`, when given, asks the terminal itself whether it draws sixels; it is
// called only when the environment names no image protocol and no multiplexer.
ImageTarget DetectImageTarget(int cursesColors, bool utf8,
                              const std::function<bool()>& askSixel = {});

// 8-bit value of a 6-bit palette component: 0..63 spread over 0..255.
constexpr std::uint8_t Expand6(std::uint8_t c) {
  c &= 63;
  return static_cast<std::uint8_t>((c << 2) | (c >> 4));
}

// The frame through its palette as RGBA bytes, 4 per pixel, rows top to bottom.
void FrameToRgba(const Framebuffer& frame, std::vector<std::uint8_t>& rgba);

struct CanvasSize {
  int columns = 0;
  int rows = 0;
  bool operator==(const CanvasSize&) const = default;
};
// The largest canvas of at most maxColumns x maxRows cells that shows a
// width x height picture undistorted, a cell being twice as tall as wide.
CanvasSize FitCanvas(int width, int height, int maxColumns, int maxRows);

}  // namespace veldan
