#pragma once
// Hidden rows made ahead on the worker pool and handed back in order. The caller
// fills each row's inputs (the pattern entries the fill reads and the depth row),
// the pool makes the hidden rows, and the caller takes them one by one. Rows go to
// the pool in blocks, so that a hand-over serves many rows.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/stereo/hidden_row.h"
#include "core/threads/worker_pool.h"
#include "pc/uninitialized_allocator.h"

namespace veldan {

class HiddenRowPool {
 public:
  static constexpr int kBlockRows = 16;

  // `prepared` is the run's work after StartHiddenRun; each thread copies it.
  // `workers` threads beside the caller's.
  HiddenRowPool(const HiddenRowWork& prepared, int workers, int blocks);
  HiddenRowPool(const HiddenRowPool&) = delete;
  HiddenRowPool& operator=(const HiddenRowPool&) = delete;

  // Rows n counts from 0; row n may be filled once row n - Capacity() is released.
  std::int64_t Capacity() const;
  bool HasRoomFor(std::int64_t n);
  // Row n's inputs, to be written before Filled(n): the pattern entries the fill
  // reads (PatternEntriesRead()) and the depth row (W bytes).
  std::span<std::uint8_t> PatternOf(std::int64_t n);
  std::span<std::uint8_t> DepthOf(std::int64_t n);
  // Row n is filled; `ahead` false leaves it to the caller. A full block goes to
  // the pool; Flush() hands over a block that is not full.
  void Filled(std::int64_t n, bool ahead);
  void Flush();
  // The hidden row of row n (filled with `ahead`), once it is made.
  std::span<const std::uint8_t> Hidden(std::int64_t n);
  // Rows up to n are taken: their block may be filled again.
  void Release(std::int64_t n);

  // One block's rows in the storage.
  struct Block {
    int rows = 0;  // rows filled
    std::span<std::uint8_t> pattern, depth, hidden;
    std::vector<bool> ahead;
  };

 private:
  Block& BlockOf(std::int64_t n);
  void Submit(std::int64_t sequence);

  const std::size_t width_;
  const std::size_t patternBytes_;
  std::vector<std::uint8_t, UninitializedAllocator<std::uint8_t>> storage_;
  std::vector<Block> blocks_;
  std::int64_t filling_ = -1;  // the block being filled, not yet submitted
  WorkerPool pool_;            // last: it ends before the storage it makes rows in
};

}  // namespace veldan
