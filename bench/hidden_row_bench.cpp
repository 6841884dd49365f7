// The hidden-row algorithm on 1280-pixel rows: nanoseconds per pixel for every
// symmetry and hide type, as the generation run calls it (one run's work reused).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "core/stereo/hidden_row.h"

namespace veldan {
namespace {

constexpr int kWidth = 1280;
constexpr int kRows = 64;  // distinct rows, so the branch predictor cannot learn one

// A torus-like depth map: smooth rings with a flat background, 64 rows of it.
std::vector<std::vector<std::uint8_t>> DepthRows() {
  std::vector<std::vector<std::uint8_t>> rows(kRows, std::vector<std::uint8_t>(kWidth));
  for (int y = 0; y < kRows; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const double dx = (x - kWidth / 2) / 300.0;
      const double dy = (y * 16 - 512) / 300.0;
      const double ring = std::sqrt(dx * dx + dy * dy) - 1.0;
      const double h = 0.35 * 0.35 - ring * ring;
      rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] =
          h > 0 ? static_cast<std::uint8_t>(std::sqrt(h) / 0.35 * 255) : 0;
    }
  }
  return rows;
}

void HiddenRowBench(benchmark::State& state) {
  HiddenRowSettings settings;
  settings.symmetry = static_cast<Symmetry>(state.range(0));
  settings.hideType = state.range(1) ? HideType::kInvert : HideType::kNormal;
  settings.patternWidth = 100;
  settings.repeatScale = static_cast<std::int16_t>(state.range(2));
  settings.zScale = 1.0;
  const auto depthRows = DepthRows();
  std::vector<std::uint8_t> pattern(2048);
  std::mt19937 rng(5);
  for (auto& p : pattern) p = static_cast<std::uint8_t>(rng());

  auto work = std::make_unique<HiddenRowWork>();
  StartHiddenRun(settings, kWidth, *work);
  std::vector<std::uint8_t> hidden(2048);
  int y = 0;
  for (auto _ : state) {
    ComputeHiddenRow(depthRows[static_cast<std::size_t>(y)], pattern, *work, hidden);
    benchmark::DoNotOptimize(hidden.data());
    y = (y + 1) % kRows;
  }
  state.counters["ns_per_pixel"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kWidth,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Symmetry (LTR, SYMM, RTL) x hide (NORMAL, INVERT); repeat 100 = the pattern
// width (the usual case), 80 (a fill stepping through the pattern that repeats
// every 64 positions) and 97 (no repeat within the row: gathered in full).
BENCHMARK(HiddenRowBench)
    ->ArgNames({"symmetry", "invert", "repeat"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}, {100, 80, 97}});

}  // namespace
}  // namespace veldan
