#pragma once
// One pool of threads for every picture made in blocks: the caller fills blocks in
// order and the pool's threads, the caller's among them, make them. Then either the
// caller takes each block made, in order (Take), or a step of the pool's own hands
// the blocks on in order (Run with a Finish): the program's rows ahead take, the
// renderer's rows are written and reveal's bands counted by the finish.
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
  // kept and raised on the caller's thread. Called on any of the pool's threads.
  virtual void Make(std::int64_t sequence, std::size_t slot) = 0;
};

class WorkerPool {
 public:
  using MakeWork = std::function<std::unique_ptr<BlockWork>()>;
  using Step = std::function<void(std::int64_t sequence, std::size_t slot)>;

  // `threads` threads make blocks, the caller's among them (at least 1), each with
  // a BlockWork of `makeWork` (called here, on this thread); blocks are in flight in
  // `slots` slots. `finish`, if given, is called for every block made, in order, one
  // block at a time, on whichever thread is free; its slot is then free again. A
  // BlockWork may outlive the pool on a worker ending on its own: its destructor
  // frees only its own.
  WorkerPool(int threads, int slots, const MakeWork& makeWork, Step finish = nullptr);
  // Blocks not made are dropped; waits only for those being made or finished.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  std::size_t Slots() const;
  std::size_t SlotOf(std::int64_t sequence) const;
  // Worker threads that started (threads - 1 unless some could not).
  int Workers() const;

  // With a finish: blocks 0..count-1, whose inputs `fill` writes here in order as
  // slots come free; returns once every block is finished, and raises the first
  // throw of a Make or of the finish. The caller makes blocks while it waits.
  void Run(std::int64_t count, const Step& fill);

  // Without a finish, block by block: the caller writes the inputs of a block whose
  // slot IsFree, Submits it, Takes it once made, and Releases it.
  bool IsFree(std::int64_t sequence) const;
  void Submit(std::int64_t sequence);
  // Waits until block `sequence` is made, making it here if no worker has taken it;
  // raises what its Make threw (once). Its slot stays the caller's until Release,
  // and Take may be called again until then. Release only a block taken.
  void Take(std::int64_t sequence);
  void Release(std::int64_t sequence);

  struct Shared;  // the slots and what the threads share (worker_pool.cpp)

 private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace veldan
