#pragma once
// Hidden rows made ahead on worker threads and handed back in order. The caller
// fills each row's inputs (the pattern entries the fill reads and the depth row),
// the workers make the hidden rows, and the caller takes them one by one. Rows go
// to the workers in blocks, so that a wake-up serves many rows.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "core/stereo/hidden_row.h"
#include "pc/zeroed_block.h"

namespace veldan {

// How many workers a run may use beside its own thread: none on one core.
int HiddenRowWorkers();

class HiddenRowPool {
 public:
  static constexpr int kBlockRows = 16;

  // `prepared` is the run's work after StartHiddenRun; each worker copies it.
  HiddenRowPool(const HiddenRowWork& prepared, int workers, int blocks);
  ~HiddenRowPool();  // stops the workers; rows not taken are dropped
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
  // The hidden row of row n (filled with `ahead`), once a worker has made it.
  std::span<const std::uint8_t> Hidden(std::int64_t n);
  // Rows up to n are taken: their block may be filled again.
  void Release(std::int64_t n);

 private:
  enum class State { kFree, kFilling, kReady, kMaking, kMade };
  struct Block {
    State state = State::kFree;
    std::int64_t first = 0;                          // its first row
    int rows = 0;                                    // rows filled
    std::span<std::uint8_t> pattern, depth, hidden;  // rows of `storage_`
    std::vector<bool> ahead;
  };

  Block& BlockOf(std::int64_t n);
  void Submit(Block& block);  // with the lock held
  void Work();

  const int width_;
  const std::size_t patternBytes_;
  const HiddenRowWork prepared_;
  ZeroedBlock storage_;  // every block's rows: one fault, not one per 4 KiB
  std::vector<Block> blocks_;
  std::mutex lock_;
  std::condition_variable ready_;  // a block was handed over, or stop
  std::condition_variable made_;   // a block was made
  bool stop_ = false;
  std::int64_t released_ = -1;  // the last row released
  std::vector<std::thread> workers_;
};

}  // namespace veldan
