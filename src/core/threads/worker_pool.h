#pragma once
// One pool of threads for every picture made in blocks: the caller fills blocks in
// order, the workers and the caller make them, and the caller takes them in order.
// The program's rows ahead, the renderer's rows and reveal's bands all run on it.
//
// A block takes tens or hundreds of microseconds, and starting, waking or ending a
// thread costs about as much. So blocks change hands through their states alone, and
// a thread that waits (for a block to make, or for a block made) watches for it for
// a while and sleeps only when none comes; and the workers end on their own, so that
// nobody waits for them to end. A block no worker has taken when the caller needs it
// is made by the caller: a busy machine whose workers wait for a core slows the run
// to one thread's pace, never below, and a run whose threads cannot start still ends.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace veldan {

// What one thread makes a block with; each thread has its own.
class BlockWork {
 public:
  virtual ~BlockWork() = default;
  // Makes block `sequence`, whose inputs and outputs are in slot `slot`. A throw is
  // kept and raised by the caller's Take. May be called on any of the pool's threads.
  virtual void Make(std::int64_t sequence, std::size_t slot) = 0;
};

class WorkerPool {
 public:
  using MakeWork = std::function<std::unique_ptr<BlockWork>()>;

  // `threads` threads make blocks, the caller's among them (at least 1), each with
  // a BlockWork of `makeWork` (called here, on this thread); blocks are in flight in
  // `slots` slots. A BlockWork may outlive the pool on a worker ending on its own:
  // its destructor frees only its own.
  WorkerPool(int threads, int slots, const MakeWork& makeWork);
  // Blocks not taken are dropped; waits only for those being made.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  std::size_t Slots() const;
  std::size_t SlotOf(std::int64_t sequence) const;
  // Worker threads that started (threads - 1 unless some could not).
  int Workers() const;

  // Block `sequence`'s slot is free: its inputs may be written, then Submit.
  bool IsFree(std::int64_t sequence) const;
  void Submit(std::int64_t sequence);
  // Waits until block `sequence` is made, making it here if no worker has taken it;
  // raises what its Make threw. Its slot stays the caller's until Release, and
  // Take may be called again until then. Release only a block taken.
  void Take(std::int64_t sequence);
  void Release(std::int64_t sequence);

  struct Shared;  // the slots and what the threads share (worker_pool.cpp)

 private:
  std::shared_ptr<Shared> shared_;
};

// Blocks 0..count-1 through `pool` in order: `fill` writes a block's inputs (as far
// ahead as slots are free), `take` uses the block made; both on this thread.
void RunInOrder(WorkerPool& pool, std::int64_t count,
                const std::function<void(std::int64_t sequence, std::size_t slot)>& fill,
                const std::function<void(std::int64_t sequence, std::size_t slot)>& take);

}  // namespace veldan
