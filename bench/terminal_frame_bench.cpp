// One refresh of the terminal presenter in graphics mode: a 1280x1024 frame turned
// into an image of 80x25 cells.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "platform/terminal/frame_image.h"

namespace veldan {
namespace {

// Random dots in all 256 colours, like a hidden image: the worst case for symbols.
Framebuffer HiddenImageLikeFrame() {
  std::array<Rgb6, 256> palette{};
  for (int i = 0; i < 256; ++i) {
    palette[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i % 64),
                                            static_cast<std::uint8_t>((i * 7) % 64),
                                            static_cast<std::uint8_t>((i * 13) % 64)};
  }
  Framebuffer frame;
  frame.SetMode(1280, 1024, palette);
  std::uint32_t state = 12345;
  for (int y = 0; y < frame.Height(); ++y) {
    std::uint8_t* row = frame.Row(y);
    for (int x = 0; x < frame.Width(); ++x) {
      state = state * 1103515245u + 12345u;
      row[x] = static_cast<std::uint8_t>(state >> 24);
    }
  }
  return frame;
}

void Render(benchmark::State& state, std::unique_ptr<FrameImage> image, int columns = 80,
            int rows = 25) {
  Framebuffer frame = HiddenImageLikeFrame();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string out = image->Render(frame, columns, rows);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_TerminalFrame1280x1024(benchmark::State& state) {
  ImageTarget target;  // true-colour half blocks, as in tmux
  Render(state, MakeFrameImage(target));
}
BENCHMARK(BM_TerminalFrame1280x1024)->Unit(benchmark::kMillisecond);

// A still frame (the program waits for a key) in the finer symbols, in a 120x40
// terminal: the budget for it is about 150 ms.
void BM_TerminalStillFrame1280x1024At120x40(benchmark::State& state) {
  Render(state, MakeStillFrameImage(ImageTarget{}), 120, 40);
}
BENCHMARK(BM_TerminalStillFrame1280x1024At120x40)->Unit(benchmark::kMillisecond);

void BM_TerminalFrame1280x1024At120x40(benchmark::State& state) {
  Render(state, MakeFrameImage(ImageTarget{}), 120, 40);
}
BENCHMARK(BM_TerminalFrame1280x1024At120x40)->Unit(benchmark::kMillisecond);

void BM_TerminalFrame1280x1024OwnBlocks(benchmark::State& state) {
  Render(state, MakeBlockImage(ImageTarget{}));
}
BENCHMARK(BM_TerminalFrame1280x1024OwnBlocks)->Unit(benchmark::kMillisecond);

void BM_FrameToRgba1280x1024(benchmark::State& state) {
  Framebuffer frame = HiddenImageLikeFrame();
  std::vector<std::uint8_t> rgba;
  for (auto _ : state) {
    FrameToRgba(frame, rgba);
    benchmark::DoNotOptimize(rgba.data());
  }
}
BENCHMARK(BM_FrameToRgba1280x1024)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veldan
