#include "core/threads/worker_pool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace veldan {
namespace {

// How long a waiting thread watches before it sleeps: some blocks' work.
constexpr auto kWatch = std::chrono::microseconds(300);

void Relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// Watches until `done()` or the watch is over; true when done.
template <typename Done>
bool Watch(Done done) {
  const auto until = std::chrono::steady_clock::now() + kWatch;
  for (;;) {
    for (int i = 0; i < 64; ++i) {
      if (done()) return true;
      Relax();
    }
    if (std::chrono::steady_clock::now() >= until) return done();
  }
}

// Free slots are the caller's to fill, ready ones wait for a thread, a block being
// made is that thread's, and a made one is the caller's until it is released.
enum class State { kFree, kReady, kMaking, kMade };

// Each slot and the watched counters on cache lines of their own: a line one thread
// writes must not be one that waiting threads keep reading.
constexpr std::size_t kLine = 64;

struct alignas(kLine) Slot {
  std::atomic<State> state = State::kFree;
  std::int64_t sequence = -1;
  std::exception_ptr failure;
};

}  // namespace

struct WorkerPool::Shared {
  Shared(int slotCount, WorkerPool::Step finishStep)
      : slots(static_cast<std::size_t>(std::max(slotCount, 1))), finish(std::move(finishStep)) {}

  // The slot's inputs are written before its state says ready, and a thread reads
  // them only after it has seen that state.
  void Submit(Slot& slot) {
    slot.state = State::kReady;
    readySlots.fetch_add(1);
    // A worker counts itself sleeping before it looks for a block under the lock:
    // either it sees this block, or this sees it and wakes it.
    if (sleepingWorkers.load() > 0) {
      { const std::lock_guard<std::mutex> guard(sleep); }
      ready.notify_one();
    }
  }

  // Claims `slot` if it is ready. Looked at before it is claimed: a failed claim
  // would take the line from the caller, who writes it.
  bool Claim(Slot& slot) {
    State isReady = State::kReady;
    if (slot.state.load() != isReady ||
        !slot.state.compare_exchange_strong(isReady, State::kMaking)) {
      return false;
    }
    readySlots.fetch_sub(1);
    return true;
  }

  // Takes a ready block back unmade, at the stop.
  void Drop(Slot& slot) {
    State isReady = State::kReady;
    if (slot.state.compare_exchange_strong(isReady, State::kFree)) readySlots.fetch_sub(1);
  }

  Slot* TakeReady() {
    if (readySlots.load() == 0) return nullptr;
    for (Slot& slot : slots) {
      if (Claim(slot)) return &slot;
    }
    return nullptr;
  }

  void Make(Slot& slot, BlockWork& work) {
    try {
      work.Make(slot.sequence, static_cast<std::size_t>(&slot - slots.data()));
    } catch (...) {
      slot.failure = std::current_exception();
    }
    slot.state = State::kMade;
    if (finish) FinishInOrder();
    // As for the workers: the caller counts itself sleeping before it looks.
    if (callerSleeps.load()) {
      { const std::lock_guard<std::mutex> guard(sleep); }
      made.notify_all();
    }
  }

  Slot& SlotOf(std::int64_t sequence) {
    return slots[static_cast<std::size_t>(sequence % static_cast<std::int64_t>(slots.size()))];
  }

  void Fail(std::exception_ptr error) {
    const std::lock_guard<std::mutex> guard(failureLock);
    if (!failure) failure = error;
    failed = true;
  }

  // Finishes the blocks made, in order, on one thread at a time: the thread that
  // holds `finishing`. A block made while it is held is seen by its holder, which
  // looks once more after letting it go.
  void FinishInOrder() {
    for (;;) {
      if (finishing.exchange(true)) return;
      while (!stop && !failed) {
        const std::int64_t next = finished.load();
        Slot& slot = SlotOf(next);
        if (slot.state.load() != State::kMade) break;
        try {
          // Handed on, not shared: the pool may end on a worker's thread, which
          // must not be the one that lets the caller's exception go.
          if (slot.failure) std::rethrow_exception(std::exchange(slot.failure, nullptr));
          finish(next, static_cast<std::size_t>(&slot - slots.data()));
        } catch (...) {
          Fail(std::current_exception());
          break;
        }
        slot.state = State::kFree;
        finished.store(next + 1);
      }
      finishing = false;
      if (stop || failed || SlotOf(finished.load()).state.load() != State::kMade) return;
    }
  }

  // The caller's share while it waits for `done()`: a block no worker has taken.
  template <typename Done>
  void Help(Done done) {
    for (;;) {
      if (done()) return;
      if (Slot* slot = TakeReady()) {
        Make(*slot, *work[0]);
        continue;
      }
      AwaitWorkers([&] { return done() || readySlots.load() > 0; });
    }
  }

  // Watches, then sleeps, until `done()`: the caller's wait for the workers.
  template <typename Done>
  void AwaitWorkers(Done done) {
    if (Watch(done)) return;
    std::unique_lock<std::mutex> guard(sleep);
    callerSleeps = true;
    made.wait(guard, done);
    callerSleeps = false;
  }

  // A worker's next block, or none at the stop.
  Slot* NextBlock() {
    const auto work = [&] { return stop.load() || readySlots.load() > 0; };
    for (;;) {
      if (stop) return nullptr;
      if (Slot* slot = TakeReady()) return slot;
      if (Watch(work)) continue;
      std::unique_lock<std::mutex> guard(sleep);
      sleepingWorkers.fetch_add(1);
      ready.wait(guard, work);
      sleepingWorkers.fetch_sub(1);
    }
  }

  std::vector<Slot> slots;
  std::vector<std::unique_ptr<BlockWork>> work;  // work[0] is the caller's
  const WorkerPool::Step finish;
  int workers = 0;
  alignas(kLine) std::atomic<bool> finishing = false;
  std::atomic<std::int64_t> finished = 0;  // blocks finished
  std::atomic<bool> failed = false;
  std::mutex failureLock;
  std::exception_ptr failure;  // the first
  alignas(kLine) std::atomic<bool> stop = false;
  std::atomic<int> readySlots = 0;  // blocks submitted and not yet claimed
  alignas(kLine) std::atomic<int> sleepingWorkers = 0;
  std::atomic<bool> callerSleeps = false;
  std::mutex sleep;
  std::condition_variable ready;  // a block was submitted, or stop
  std::condition_variable made;   // a block was made
};

namespace {

// The worker keeps what it uses alive, so that it may end after the pool.
void Work(const std::shared_ptr<WorkerPool::Shared>& shared, std::size_t index) {
  BlockWork& work = *shared->work[index];
  while (Slot* slot = shared->NextBlock()) shared->Make(*slot, work);
}

}  // namespace

WorkerPool::WorkerPool(int threads, int slots, const MakeWork& makeWork, Step finish)
    : shared_(std::make_shared<Shared>(slots, std::move(finish))) {
  const int count = std::max(threads, 1);
  for (int i = 0; i < count; ++i) shared_->work.push_back(makeWork());
  // Each start costs the caller some tens of microseconds; a worker that cannot
  // start leaves its blocks to the others, and to the caller.
  try {
    for (std::size_t i = 1; i < static_cast<std::size_t>(count); ++i) {
      std::thread([shared = shared_, i] { Work(shared, i); }).detach();
      ++shared_->workers;
    }
  } catch (const std::system_error&) {
  }
}

WorkerPool::~WorkerPool() {
  Shared& shared = *shared_;
  shared.stop = true;
  { const std::lock_guard<std::mutex> guard(shared.sleep); }  // a worker going to sleep sees it
  shared.ready.notify_all();
  // No block is submitted any more: once none is ready, a block being made or
  // finished is the last a worker touches, and what it uses must outlive that.
  for (Slot& slot : shared.slots) shared.Drop(slot);
  shared.AwaitWorkers([&] {
    return !shared.finishing.load() &&
           std::none_of(shared.slots.begin(), shared.slots.end(),
                        [](const Slot& slot) { return slot.state.load() == State::kMaking; });
  });
}

std::size_t WorkerPool::Slots() const {
  return shared_->slots.size();
}

std::size_t WorkerPool::SlotOf(std::int64_t sequence) const {
  return static_cast<std::size_t>(sequence % static_cast<std::int64_t>(shared_->slots.size()));
}

int WorkerPool::Workers() const {
  return shared_->workers;
}

bool WorkerPool::IsFree(std::int64_t sequence) const {
  return shared_->slots[SlotOf(sequence)].state.load() == State::kFree;
}

void WorkerPool::Submit(std::int64_t sequence) {
  Slot& slot = shared_->slots[SlotOf(sequence)];
  slot.sequence = sequence;
  slot.failure = nullptr;
  shared_->Submit(slot);
}

void WorkerPool::Take(std::int64_t sequence) {
  Shared& shared = *shared_;
  Slot& slot = shared.slots[SlotOf(sequence)];
  if (shared.Claim(slot)) shared.Make(slot, *shared.work[0]);
  shared.AwaitWorkers([&] { return slot.state.load() == State::kMade; });
  if (slot.failure) std::rethrow_exception(std::exchange(slot.failure, nullptr));
}

void WorkerPool::Release(std::int64_t sequence) {
  shared_->slots[SlotOf(sequence)].state = State::kFree;
}

void WorkerPool::Run(std::int64_t count, const Step& fill) {
  Shared& shared = *shared_;
  for (std::int64_t sequence = 0; sequence < count && !shared.failed; ++sequence) {
    Slot& slot = shared.SlotOf(sequence);
    shared.Help([&] { return shared.failed.load() || slot.state.load() == State::kFree; });
    if (shared.failed) break;
    fill(sequence, SlotOf(sequence));
    Submit(sequence);
  }
  shared.Help([&] { return shared.failed.load() || shared.finished.load() == count; });
  if (shared.failed) {
    std::exception_ptr failure;
    {
      const std::lock_guard<std::mutex> guard(shared.failureLock);
      failure = std::exchange(shared.failure, nullptr);
    }
    std::rethrow_exception(failure);
  }
}

}  // namespace veldan
