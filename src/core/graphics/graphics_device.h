#pragma once
// The graphics kernel the program draws through: modes, drawing state and the
// primitives, over the virtual PC's framebuffer. All drawing is clipped.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/graphics/driver_file.h"
#include "pc/presenter.h"
#include "pc/virtual_pc.h"

namespace veldan {

struct VideoModeSize {
  int width;
  int height;
};
// Modes 0..6: 320x200, 640x400, 640x480, 800x600, 1024x768, 640x350, 1280x1024.
VideoModeSize ModeSize(int mode);

inline constexpr int kAdapterMcga = 2;
inline constexpr int kAdapterVga = 9;

enum class HorizontalJustify { kLeft = 0, kCenter = 1, kRight = 2 };
enum class VerticalJustify { kBottom = 0, kCenter = 1, kTop = 2 };

class GraphicsDevice {
 public:
  using DetectRoutine = std::function<int()>;

  GraphicsDevice(VirtualPc& pc, Presenter& presenter) : pc_(pc), presenter_(presenter) {}

  // Registers the detect routine for the driver `name`; registering the same name
  // again replaces the routine. Returns the driver number.
  int InstallUserDriver(std::string_view name, DetectRoutine detect);
  // Starts graphics: loads the driver file from `path` (the current directory
  // when empty; a missing file or one that is not ours ends the program with
  // ProgramExit code 1, before any detection); with `driver` 0 asks the detect
  // routines for the mode (one outside 0..6 gives 0); enters the mode with the
  // start palette and a cleared screen, resets the drawing state, and leaves the
  // driver and mode started in `driver` and `mode`.
  void InitGraph(std::int16_t& driver, std::int16_t& mode, std::string_view path);
  // Adapter number of the display (VGA unless a test injected another).
  void DetectGraph(int& adapter, int& mode) const;
  void SetDetectedAdapter(int adapter) { adapter_ = adapter; }
  // Back to the text screen; harmless when not in graphics.
  void CloseGraph();
  bool Active() const { return pc_.graphicsMode; }

  void ClearDevice();
  int GetMaxX() const { return pc_.framebuffer.Width() - 1; }
  int GetMaxY() const { return pc_.framebuffer.Height() - 1; }
  // Low 8 bits of `color`; points off the screen are ignored. Inline, as the
  // generation run plots every pixel of the picture through it.
  void PutPixel(int x, int y, int color) {
    Framebuffer& fb = pc_.framebuffer;
    // One unsigned compare per axis also rejects negative coordinates.
    if (static_cast<unsigned>(x) >= static_cast<unsigned>(fb.Width()) ||
        static_cast<unsigned>(y) >= static_cast<unsigned>(fb.Height())) {
      return;
    }
    // The text layer is not told, to keep this path at a store: a presenter asks
    // Framebuffer::Shows before it uses an entry.
    fb.Row(y)[x] = static_cast<std::uint8_t>(color & 0xFF);
    Changed();
  }
  // 0 for points off the screen.
  std::uint8_t GetPixel(int x, int y) const {
    const Framebuffer& fb = pc_.framebuffer;
    if (static_cast<unsigned>(x) >= static_cast<unsigned>(fb.Width()) ||
        static_cast<unsigned>(y) >= static_cast<unsigned>(fb.Height())) {
      return 0;
    }
    return fb.Row(y)[x];
  }
  // Span forms for the hot loops: row y from x = 0, clipped to the screen width
  // (GetRow gives 0 for the part of `pixels` beyond the screen).
  void PutRow(int y, std::span<const std::uint8_t> pixels);
  void GetRow(int y, std::span<std::uint8_t> pixels) const;

  // Display palette entry, components 0..63; shows at once.
  void SetRgbPalette(int index, int red, int green, int blue);
  void SetColor(int color);
  int GetColor() const { return color_; }
  // Pattern 0 fills with colour 0 (the background); every other pattern is solid.
  void SetFillStyle(int pattern, int color);
  // Lines are always solid; thickness 1 or 3 (thick outlines lie symmetric about
  // the thin one), any other thickness leaves the current one.
  void SetLineStyle(int style, unsigned pattern, int thickness);
  int LineThickness() const { return lineThickness_; }
  // Filled in the fill colour, both corners included, no outline.
  void Bar(int x1, int y1, int x2, int y2);
  // Outline in the drawing colour and line thickness.
  void Rectangle(int x1, int y1, int x2, int y2);
  void Line(int x1, int y1, int x2, int y2);
  // Outline of the given radius (midpoint circle, no aspect correction); radius 0
  // is a point, or a 3x3 dot when thick. Negative radii draw nothing.
  void Circle(int x, int y, int radius);
  // Filled in the fill colour, outlined in the drawing colour and thickness.
  void FillEllipse(int x, int y, int xRadius, int yRadius);
  // Sector from startAngle to endAngle, in degrees anticlockwise from 3 o'clock
  // (toward the top of the screen), filled in the fill colour and outlined (two
  // radii and the arc) in the drawing colour and thickness.
  void PieSlice(int x, int y, int startAngle, int endAngle, int radius);
  // Horizontal 0 left, 1 centre, 2 right; vertical 0 bottom, 1 centre, 2 top.
  // Right and bottom place the text's last column and row on x and y. Values
  // outside these leave the setting as it was.
  void SetTextJustify(int horizontal, int vertical);
  // Font 0 is the 8x8 bitmap font (the only one); text is always horizontal;
  // size n (at least 1) makes characters 8n pixels square.
  void SetTextStyle(int font, int direction, int size);
  int TextHeight(std::string_view text) const;
  int TextWidth(std::string_view text) const;
  // Only the glyphs' pixels, in the drawing colour, placed by the justification.
  void OutTextXY(int x, int y, std::string_view text);

 private:
  void ResetState();
  void Changed() { pc_.framebuffer.MarkChanged(); }
  // Every primitive but text says where it draws, so the text layer keeps only what the
  // pixels still show: its bounding box, or a few boxes where one would hide much.
  void DrawnOver(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
    pc_.framebuffer.Texts().DrawnOver(x0, y0, x1, y1);
  }
  // Every pixel of the rectangle painted: a text it covers only from an edge keeps the rest.
  void FilledOver(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
    pc_.framebuffer.Texts().DrawnOver(x0, y0, x1, y1, true);
  }
  std::uint8_t FillColor() const;
  std::uint8_t DrawColor() const { return static_cast<std::uint8_t>(color_); }

  struct UserDriver {
    std::string name;
    DetectRoutine detect;
  };

  VirtualPc& pc_;
  Presenter& presenter_;
  std::vector<UserDriver> drivers_;
  int adapter_ = kAdapterVga;
  int color_ = 255;
  int fillPattern_ = 1;
  int fillColor_ = 255;
  int lineThickness_ = 1;
  int textSize_ = 1;
  int justifyH_ = 0;
  int justifyV_ = 2;
};

}  // namespace veldan
