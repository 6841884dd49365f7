/*
 * Cuts the rows into bands and runs the pass over them on a worker pool that lives for one call,
 * or directly on the caller's thread when one thread or one band is enough.
 */
#include "core/threads/row_bands.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "core/threads/worker_pool.h"

namespace veldan {
namespace {

// Rows a band holds: enough work to pay for its hand-over, bands enough to share.
constexpr int kBandRows = 16;

class BandPass : public BlockWork {
 public:
  BandPass(int height, const std::function<void(int, int)>& pass) : height_(height), pass_(pass) {}
  void Make(std::int64_t sequence, std::size_t) override {
    const auto first = static_cast<int>(sequence * kBandRows);
    // The last band may be short: for height 40, sequence 2 gets 32 and 40.
    pass_(first, std::min(height_, first + kBandRows));
  }

 private:
  const int height_;
  const std::function<void(int, int)>& pass_;
};

}  // namespace

void ForRowBands(int height, int threads, const std::function<void(int first, int last)>& pass) {
  if (height <= 0) return;
  const std::int64_t count = (std::int64_t{height} + kBandRows - 1) / kBandRows;
  if (threads <= 1 || count == 1) {
    pass(0, height);
    return;
  }
  // A slot for each band, so submitting never waits for a free one. The empty finishing step is
  // needed: without it the pool counts no block as finished and Run would wait forever.
  WorkerPool pool(
      threads, static_cast<int>(count), [&] { return std::make_unique<BandPass>(height, pass); },
      [](std::int64_t, std::size_t) {});
  pool.Run(count, [](std::int64_t, std::size_t) {});
}

}  // namespace veldan
