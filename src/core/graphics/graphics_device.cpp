#include "core/graphics/graphics_device.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "core/graphics/driver_file.h"
#include "core/palette/start_palette.h"
#include "pc/program_exit.h"

namespace veldan {
namespace {

constexpr VideoModeSize kModeSizes[] = {
    {320, 200}, {640, 400}, {640, 480}, {800, 600}, {1024, 768}, {640, 350}, {1280, 1024},
};
constexpr int kModeCount = 7;
// Driver numbers below this belong to the built-in adapters of the old kernel.
constexpr int kFirstUserDriver = 10;

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

}  // namespace

VideoModeSize ModeSize(int mode) {
  if (mode < 0 || mode >= kModeCount) return kModeSizes[0];
  return kModeSizes[mode];
}

int GraphicsDevice::InstallUserDriver(std::string_view name, DetectRoutine detect) {
  for (std::size_t i = 0; i < drivers_.size(); ++i) {
    if (SameNameIgnoringCase(drivers_[i].name, name)) {
      drivers_[i].detect = std::move(detect);
      return kFirstUserDriver + static_cast<int>(i);
    }
  }
  drivers_.push_back(UserDriver{std::string(name), std::move(detect)});
  return kFirstUserDriver + static_cast<int>(drivers_.size()) - 1;
}

void GraphicsDevice::InitGraph(std::int16_t& driver, std::int16_t& mode, std::string_view path) {
  CheckDriverFile(path);
  int chosen = mode;
  if (driver == 0 && !drivers_.empty()) {
    // Detection asks each installed driver in turn; the first that offers one of
    // our modes is taken, and mode 0 when none does. With no driver installed the
    // mode given is used.
    chosen = 0;
    for (std::size_t i = 0; i < drivers_.size(); ++i) {
      if (!drivers_[i].detect) continue;
      const int offered = drivers_[i].detect();
      if (offered >= 0 && offered < kModeCount) {
        chosen = offered;
        driver = static_cast<std::int16_t>(kFirstUserDriver + static_cast<int>(i));
        break;
      }
    }
  }
  if (chosen < 0 || chosen >= kModeCount) chosen = 0;
  mode = static_cast<std::int16_t>(chosen);

  const VideoModeSize size = ModeSize(chosen);
  pc_.framebuffer.SetMode(size.width, size.height, StartPalette());
  pc_.videoMode = chosen;
  pc_.graphicsMode = true;
  ResetState();
  presenter_.ModeChanged();
}

void GraphicsDevice::DetectGraph(int& adapter, int& mode) const {
  adapter = adapter_;
  mode = 0;  // the program looks at the adapter only
}

void GraphicsDevice::CloseGraph() {
  if (!pc_.graphicsMode) return;
  pc_.graphicsMode = false;
  presenter_.ModeChanged();
}

void GraphicsDevice::ResetState() {
  color_ = 255;
  fillPattern_ = 1;
  fillColor_ = 255;
  lineThickness_ = 1;
  textSize_ = 1;
  justifyH_ = static_cast<int>(HorizontalJustify::kLeft);
  justifyV_ = static_cast<int>(VerticalJustify::kTop);
}

void GraphicsDevice::ClearDevice() {
  std::span<std::uint8_t> pixels = pc_.framebuffer.MutablePixels();
  std::fill(pixels.begin(), pixels.end(), std::uint8_t{0});
}

void GraphicsDevice::PutRow(int y, std::span<const std::uint8_t> pixels) {
  Framebuffer& fb = pc_.framebuffer;
  if (y < 0 || y >= fb.Height()) return;
  const std::size_t count = std::min(pixels.size(), static_cast<std::size_t>(fb.Width()));
  std::copy_n(pixels.begin(), count, fb.Row(y));
  FilledOver(0, y, static_cast<std::int64_t>(count) - 1, y);
  Changed();
}

void GraphicsDevice::GetRow(int y, std::span<std::uint8_t> pixels) const {
  const Framebuffer& fb = pc_.framebuffer;
  std::size_t count = 0;
  if (y >= 0 && y < fb.Height()) {
    count = std::min(pixels.size(), static_cast<std::size_t>(fb.Width()));
    std::copy_n(fb.Row(y), count, pixels.begin());
  }
  // Points off the screen read as 0.
  std::fill(pixels.begin() + static_cast<std::ptrdiff_t>(count), pixels.end(), std::uint8_t{0});
}

void GraphicsDevice::SetRgbPalette(int index, int red, int green, int blue) {
  if (index < 0 || index > 255) return;
  // The DAC keeps the low 6 bits of each component.
  pc_.framebuffer.SetPaletteEntry(
      index, Rgb6{static_cast<std::uint8_t>(red & 0x3F), static_cast<std::uint8_t>(green & 0x3F),
                  static_cast<std::uint8_t>(blue & 0x3F)});
}

void GraphicsDevice::SetColor(int color) {
  color_ = color & 0xFF;
}

void GraphicsDevice::SetFillStyle(int pattern, int color) {
  fillPattern_ = pattern;
  fillColor_ = color & 0xFF;
}

void GraphicsDevice::SetLineStyle(int /*style*/, unsigned /*pattern*/, int thickness) {
  // Lines are always solid; only the two widths of the old kernel exist, and
  // any other width leaves the current one.
  if (thickness == 1 || thickness == 3) lineThickness_ = thickness;
}

std::uint8_t GraphicsDevice::FillColor() const {
  // Pattern 0 fills with the background; every other pattern is drawn solid.
  return fillPattern_ == 0 ? std::uint8_t{0} : static_cast<std::uint8_t>(fillColor_);
}

}  // namespace veldan
