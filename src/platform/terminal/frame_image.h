#pragma once
// The graphics screen turned into text for a terminal: an image in cells or pixels.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/framebuffer.h"

namespace veldan {

// How a terminal can show pixels: as coloured symbols in its cells, or as a
// real image through one of the graphics protocols.
enum class ImagePixels { kSymbols, kSixel, kKitty, kIterm };
// How many colours a symbol image may use. The graphics protocols always get
// every colour of the picture, whatever the terminal's colour count says.
enum class ImageColors { kTrue, k256, k16, k8 };

struct ImageTarget {
  ImagePixels pixels = ImagePixels::kSymbols;
  ImageColors colors = ImageColors::kTrue;
  bool utf8 = true;  // half-block symbols need UTF-8; otherwise coloured blanks
  // One cell in screen pixels, for the shape of the picture; a cell twice as
  // tall as wide when the terminal does not say.
  int cellWidthPx = 8;
  int cellHeightPx = 16;
};

// Turns frames into terminal output. The output places itself (it starts with a
// cursor move to the top left) and leaves the attributes reset.
class FrameImage {
 public:
  virtual ~FrameImage() = default;
  // The whole frame, fitted into at most `maxColumns` x `maxRows` cells.
  virtual std::string Render(const Framebuffer& frame, int maxColumns, int maxRows) = 0;
  // What takes the last image off the screen where clearing the cells does not
  // (kitty keeps its images on a layer of their own); empty for the others.
  virtual std::string Remove() const { return {}; }
};

// The best renderer for the target: chafa when the program has it, our own
// half-block symbols otherwise.
std::unique_ptr<FrameImage> MakeFrameImage(const ImageTarget& target);
// The renderer for still frames, which stay on view while the program waits for a
// key: finer symbols, as fine as a redraw within about 150 ms allows. Nothing when
// the live renderer is already the best there is (real pixels, or no UTF-8).
std::unique_ptr<FrameImage> MakeStillFrameImage(const ImageTarget& target);
// Our own renderer (no library): two pixels per cell in half-block symbols.
std::unique_ptr<FrameImage> MakeBlockImage(const ImageTarget& target);

// The protocol VELDAN_GRAPHICS asks for: "sixel", "kitty", "iterm" or "symbols";
// nothing for "auto", an empty or an unknown value (the terminal decides).
std::optional<ImagePixels> ChosenPixels(std::string_view value);

// What the terminal named by the environment can show. `cursesColors` is the
// colour count curses found, `utf8` whether the locale encodes UTF-8.
// VELDAN_GRAPHICS overrides the protocol. `askSixel`, when given, asks the terminal
// itself whether it draws sixels; it is called only when neither the variable nor
// the environment names an image protocol and no multiplexer is in between.
ImageTarget DetectImageTarget(int cursesColors, bool utf8,
                              const std::function<bool()>& askSixel = {});

// The frame through its palette as RGBA bytes, 4 per pixel, rows top to bottom.
void FrameToRgba(const Framebuffer& frame, std::vector<std::uint8_t>& rgba);

struct CanvasSize {
  int columns = 0;
  int rows = 0;
  bool operator==(const CanvasSize&) const = default;
};
// The largest canvas of at most maxColumns x maxRows cells that shows a
// width x height picture undistorted on cells of cellWidthPx x cellHeightPx.
CanvasSize FitCanvas(int width, int height, int maxColumns, int maxRows, int cellWidthPx = 8,
                     int cellHeightPx = 16);

}  // namespace veldan
