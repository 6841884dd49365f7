// Drawing through the graphics device on the largest screen: a whole 1280x1024
// screen plotted pixel by pixel and row by row, and the shapes the depth-map
// generator draws most of.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/graphics/graphics_device.h"
#include "core/palette/start_palette.h"
#include "pc/null_presenter.h"

namespace veldan {
namespace {

// Times drawing calls on a 1280x1024 screen held in memory. Each benchmark builds its own screen
// outside the timed loop, so no pixels or drawing settings pass from one benchmark to another,
// then repeats its drawing over what the previous iteration left.
struct LargestScreen {
  LargestScreen() {
    const VideoModeSize size = ModeSize(6);
    pc.framebuffer.SetMode(size.width, size.height, StartPalette());
  }
  VirtualPc pc;
  NullPresenter presenter;
  // Declared last because it is built from the two members above, which must exist first and
  // outlive it.
  GraphicsDevice device{pc, presenter};
};

void BM_PutPixelFullScreen(benchmark::State& state) {
  LargestScreen screen;
  GraphicsDevice& device = screen.device;
  const int width = device.GetMaxX() + 1;
  const int height = device.GetMaxY() + 1;
  int frame = 0;
  for (auto _ : state) {
    for (int y = 0; y < height; ++y) {
      // Adding frame shifts the diagonal pattern by one colour per iteration, so a repaint doesn't
      // store the values already there.
      for (int x = 0; x < width; ++x) device.PutPixel(x, y, x + y + frame);
    }
    ++frame;
    benchmark::ClobberMemory();
  }
  // The 64-bit iteration count comes first, so the whole product is computed in 64 bits.
  state.SetItemsProcessed(state.iterations() * width * height);
}
BENCHMARK(BM_PutPixelFullScreen)->Unit(benchmark::kMillisecond);

void BM_PutRowFullScreen(benchmark::State& state) {
  LargestScreen screen;
  GraphicsDevice& device = screen.device;
  const int width = device.GetMaxX() + 1;
  const int height = device.GetMaxY() + 1;
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width));
  // The cast wraps at 256, so the row holds five ramps of 0..255.
  for (int x = 0; x < width; ++x) row[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(x);
  for (auto _ : state) {
    for (int y = 0; y < height; ++y) device.PutRow(y, row);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * width * height);
}
BENCHMARK(BM_PutRowFullScreen)->Unit(benchmark::kMillisecond);

// The doughnut: 315 concentric thick circles of radius 146..438.
void BM_ThickCirclesDoughnut(benchmark::State& state) {
  LargestScreen screen;
  GraphicsDevice& device = screen.device;
  device.SetLineStyle(0, 0, 3);
  for (auto _ : state) {
    for (int i = 0; i < 315; ++i) {
      device.SetColor(i % 50);
      // Radii shrink from 438 (i = 0) through 292 (i = 157) to 146 (i = 314); 315 circles share
      // 293 whole radii, so some repeat.
      device.Circle(639, 511, 292 + (146 * (314 - 2 * i)) / 314);
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ThickCirclesDoughnut)->Unit(benchmark::kMillisecond);

// The columns: 90 filled discs of radius up to 49 with thick outlines.
void BM_FilledEllipsesColumns(benchmark::State& state) {
  LargestScreen screen;
  GraphicsDevice& device = screen.device;
  device.SetLineStyle(0, 0, 3);
  for (auto _ : state) {
    for (int i = 1; i <= 90; ++i) {
      device.SetColor(i / 3);
      device.SetFillStyle(1, i / 3);
      // The remainders scatter the discs repeatably: i = 39 gives centre (1272, 723) and radius
      // 13, reaching past the right edge, and i = 50 gives radius 0.
      device.FillEllipse((i * 131) % 1279, (i * 71) % 1023, (i * 17) % 50, (i * 17) % 50);
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FilledEllipsesColumns)->Unit(benchmark::kMicrosecond);

// The message: "VELDAN" at size 19, centred.
void BM_LargeText(benchmark::State& state) {
  LargestScreen screen;
  GraphicsDevice& device = screen.device;
  device.SetTextJustify(1, 1);
  device.SetTextStyle(0, 0, 19);
  for (auto _ : state) {
    device.OutTextXY(639, 511, "VELDAN");
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_LargeText)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace veldan
