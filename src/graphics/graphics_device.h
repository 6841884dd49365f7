#pragma once
// The graphics kernel the program draws through: modes, drawing state and the
// primitives, over the virtual PC's framebuffer. All drawing is clipped.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/presenter.h"
#include "platform/virtual_pc.h"

namespace veldan {

struct VideoModeSize {
  int width;
  int height;
};
// Modes 0..6: 320x200, 640x400, 640x480, 800x600, 1024x768, 640x350, 1280x1024.
VideoModeSize ModeSize(int mode);

inline constexpr int kAdapterMcga = 2;
inline constexpr int kAdapterVga = 9;
inline constexpr char kDriverFileName[] = "SVGA256.BGI";

enum class HorizontalJustify { kLeft = 0, kCenter = 1, kRight = 2 };
enum class VerticalJustify { kBottom = 0, kCenter = 1, kTop = 2 };

class GraphicsDevice {
 public:
  using DetectRoutine = std::function<int()>;

  GraphicsDevice(VirtualPc& pc, Presenter& presenter) : pc_(pc), presenter_(presenter) {}

  // Registers the detect routine for the driver `name`; registering the same name
  // again replaces the routine. Returns the driver number.
  int InstallUserDriver(std::string_view name, DetectRoutine detect);
  // Starts graphics: checks the driver file in the current directory (refusing a
  // file that is not ours with a ProgramExit), calls the detect routine when
  // `driver` is 0, enters the mode it returns, resets the drawing state.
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
  // Low 8 bits of `color`; points off the screen are ignored.
  void PutPixel(int x, int y, int color);
  // 0 for points off the screen.
  std::uint8_t GetPixel(int x, int y) const;
  // Span forms for the hot loops: row y from x = 0, clipped to the screen width.
  void PutRow(int y, std::span<const std::uint8_t> pixels);
  void GetRow(int y, std::span<std::uint8_t> pixels) const;

  // Display palette entry, components 0..63; shows at once.
  void SetRgbPalette(int index, int red, int green, int blue);
  void SetColor(int color);
  int GetColor() const { return color_; }
  void SetFillStyle(int pattern, int color);
  void SetLineStyle(int style, unsigned pattern, int thickness);
  void Bar(int x1, int y1, int x2, int y2);
  void Rectangle(int x1, int y1, int x2, int y2);
  void Line(int x1, int y1, int x2, int y2);
  void Circle(int x, int y, int radius);
  void FillEllipse(int x, int y, int xRadius, int yRadius);
  // Angles in degrees anticlockwise from 3 o'clock.
  void PieSlice(int x, int y, int startAngle, int endAngle, int radius);
  void SetTextJustify(int horizontal, int vertical);
  // Font 0 is the 8x8 bitmap font; size n makes characters 8n pixels square.
  void SetTextStyle(int font, int direction, int size);
  int TextHeight(std::string_view text) const;
  int TextWidth(std::string_view text) const;
  void OutTextXY(int x, int y, std::string_view text);

 private:
  void ResetState();
  void Changed() { pc_.framebuffer.MarkChanged(); }

  VirtualPc& pc_;
  Presenter& presenter_;
  std::string driverName_;
  DetectRoutine detect_;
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
