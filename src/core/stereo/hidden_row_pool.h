#pragma once
// Hidden rows made ahead on worker threads and handed back in order. The caller
// fills each row's inputs (the pattern entries the fill reads and the depth row),
// the workers make the hidden rows, and the caller takes them one by one. Rows go
// to the workers in blocks, so that a hand-over serves many rows.
//
// A whole image takes a few milliseconds, and starting, waking or ending a thread
// costs tens of microseconds, more than a block's work. So blocks change hands
// through their states alone, and a thread that waits (for a block to make, or
// for a block made) watches for it for a while and sleeps only when none comes;
// and the workers end on their own, keeping what they use alive, so that nobody
// waits for them. A block no worker has taken when the caller needs it is made by
// the caller: a busy machine whose workers wait for a core slows the run to one
// thread's pace, never below, and a run whose threads cannot start still ends.
#include <cstdint>
#include <memory>
#include <span>

#include "core/stereo/hidden_row.h"

namespace veldan {

// How many workers a run may use beside its own thread: none on one core.
int HiddenRowWorkers();

class HiddenRowPool {
 public:
  static constexpr int kBlockRows = 16;

  // `prepared` is the run's work after StartHiddenRun; each worker copies it.
  HiddenRowPool(const HiddenRowWork& prepared, int workers, int blocks);
  ~HiddenRowPool();  // tells the workers to stop; rows not taken are dropped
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
  // the workers; Flush() hands over a block that is not full.
  void Filled(std::int64_t n, bool ahead);
  void Flush();
  // The hidden row of row n (filled with `ahead`), once it is made.
  std::span<const std::uint8_t> Hidden(std::int64_t n);
  // Rows up to n are taken: their block may be filled again.
  void Release(std::int64_t n);

  struct Shared;  // the blocks and what the threads share (hidden_row_pool.cpp)

 private:
  std::shared_ptr<Shared> shared_;
  HiddenRowWork callerWork_;  // for a block the caller makes itself
};

}  // namespace veldan
