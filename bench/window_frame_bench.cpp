// One window repaint of a 1280x1024 graphics screen: the palette conversion into
// the streaming texture, and with the present, under SDL's dummy video.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <vector>

#include "pc/framebuffer.h"
#include "platform/pixels/frame_convert.h"
#include "platform/window/window_screen.h"

namespace veldan {
namespace {

Framebuffer BigFrame() {
  std::array<Rgb6, 256> palette{};
  for (int i = 0; i < 256; ++i) {
    palette[i] = Rgb6{static_cast<std::uint8_t>(i % 64), static_cast<std::uint8_t>(i / 4),
                      static_cast<std::uint8_t>(63 - i % 64)};
  }
  Framebuffer frame;
  frame.SetMode(1280, 1024, palette);
  for (int y = 0; y < 1024; ++y) {
    for (int x = 0; x < 1280; ++x) frame.Row(y)[x] = static_cast<std::uint8_t>(x * 7 + y * 3);
  }
  return frame;
}

// The conversion alone, into memory.
void ConvertOnly(benchmark::State& state) {
  const Framebuffer frame = BigFrame();
  std::vector<std::uint32_t> pixels(1280 * 1024);
  for (auto _ : state) {
    ConvertFrame(frame, pixels, 1280);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(ConvertOnly)->Unit(benchmark::kMillisecond);

void WindowUpload(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  {
    const bool present = state.range(0) != 0;
    WindowScreen screen("VELDAN bench");
    screen.SetScreenSize(1280, 1024);
    SDL_SetWindowSize(screen.Window(), 1280,
                      1024);  // at scale 1, as before the window kept its size
    const Framebuffer frame = BigFrame();
    for (auto _ : state) {
      screen.UploadFrame(frame);  // lock, palette conversion, unlock
      if (present) screen.Present();
    }
  }
  SDL_Quit();
}
// 0: upload only; 1: upload and present.
BENCHMARK(WindowUpload)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veldan
