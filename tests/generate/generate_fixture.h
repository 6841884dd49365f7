#pragma once
// A whole Program over a fresh virtual PC for the standard-file generators: keys
// from a list, the graphics screen kept at every key wait, and a temporary
// current directory holding the driver file.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/graphics/graphics_device.h"
#include "core/palette/start_palette.h"
#include "pc/break_signal.h"
#include "pc/presenter.h"
#include "pc/program_exit.h"
#include "pc/virtual_pc.h"
#include "services/console.h"
#include "services/dos_services.h"
#include "services/program.h"
#include "support/key_list_presenter.h"
#include "support/veldan_run.h"

namespace veldan::test {

// The graphics screen as it was when the program waited for a key.
struct Snapshot {
  bool graphics = false;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // top row first
  std::uint8_t At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

// Keeps the graphics screen as it is at every key wait.
class KeptScreensPresenter : public KeyListPresenter {
 public:
  explicit KeptScreensPresenter(VirtualPc& pc) : pc_(pc) {}
  std::vector<Snapshot> screens;

 private:
  void BeforeKey() override {
    const auto pixels = pc_.framebuffer.Pixels();
    screens.push_back(Snapshot{pc_.graphicsMode,
                               pc_.framebuffer.Width(),
                               pc_.framebuffer.Height(),
                               {pixels.begin(), pixels.end()}});
  }
  VirtualPc& pc_;
};

class GenerateTest : public ::testing::Test {
 protected:
  GenerateTest() : previousDir_(std::filesystem::current_path()) {
    WriteDriverFile(dir.path());
    std::filesystem::current_path(dir.path());
    program.random.Seed(2024);
  }
  ~GenerateTest() override {
    TakeBreakSignal();
    std::filesystem::current_path(previousDir_);
  }

  // Each character one key; a line feed is the Enter key.
  void Type(std::string_view text) {
    for (char c : text) {
      presenter.keys.push_back(KeyInput::Ascii(c == '\n' ? 13 : static_cast<std::uint8_t>(c)));
    }
  }
  // A graphics screen of mode `mode` without a start of graphics, for drawing a
  // shape straight away; outlines thick, as the shape menu leaves them.
  void EnterMode(int mode) {
    const VideoModeSize size = ModeSize(mode);
    pc.framebuffer.SetMode(size.width, size.height, StartPalette());
    graphics.SetLineStyle(0, 0, 3);
  }
  void Fill(std::uint8_t value) {
    for (std::uint8_t& p : pc.framebuffer.MutablePixels()) p = value;
  }
  std::uint8_t Pixel(int x, int y) const { return graphics.GetPixel(x, y); }
  int Highest() const {
    int highest = 0;
    for (std::uint8_t p : pc.framebuffer.Pixels()) highest = std::max<int>(highest, p);
    return highest;
  }
  bool AllZero() const {
    for (std::uint8_t p : pc.framebuffer.Pixels()) {
      if (p != 0) return false;
    }
    return true;
  }

  TempDir dir;
  VirtualPc pc;
  KeptScreensPresenter presenter{pc};
  Console console{pc, presenter};
  GraphicsDevice graphics{pc, presenter};
  DosServices dos{std::int64_t{1} << 30};
  Program program{console, graphics, dos};

 private:
  std::filesystem::path previousDir_;
};

}  // namespace veldan::test
