#include "core/stereo/hidden_row_pool.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "pc/uninitialized_allocator.h"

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

// Free and filling blocks are the caller's, ready ones wait for a worker, a block
// being made is that worker's (or the caller's), and a made one is the caller's.
enum class State { kFree, kFilling, kReady, kMaking, kMade };

// Each block and the watched counters on cache lines of their own: a line the
// caller writes row by row must not be one that waiting threads keep reading.
constexpr std::size_t kLine = 64;

struct alignas(kLine) Block {
  std::atomic<State> state = State::kFree;
  int rows = 0;                                    // rows filled
  std::span<std::uint8_t> pattern, depth, hidden;  // rows of the storage
  std::vector<bool> ahead;
};

}  // namespace

struct HiddenRowPool::Shared {
  Shared(const HiddenRowWork& work, int blockCount)
      : width(work.Width()),
        patternBytes(work.PatternEntriesRead()),
        prepared(work),
        blocks(static_cast<std::size_t>(std::max(blockCount, 1))) {
    const auto w = static_cast<std::size_t>(width);
    const std::size_t rowBytes = patternBytes + 2 * w;
    // Every byte is written before it is read; pages are touched as rows come.
    storage.resize(blocks.size() * kBlockRows * rowBytes);
    std::uint8_t* at = storage.data();
    for (Block& block : blocks) {
      block.pattern = std::span<std::uint8_t>(at, kBlockRows * patternBytes);
      block.depth = std::span<std::uint8_t>(at + block.pattern.size(), kBlockRows * w);
      block.hidden =
          std::span<std::uint8_t>(block.depth.data() + block.depth.size(), kBlockRows * w);
      block.ahead.resize(kBlockRows);
      at += kBlockRows * rowBytes;
    }
  }

  Block& BlockOf(std::int64_t n) {
    const std::int64_t sequence = n / kBlockRows;
    return blocks[static_cast<std::size_t>(sequence % static_cast<std::int64_t>(blocks.size()))];
  }

  // The block's rows are written before its state says ready, and a thread reads
  // them only after it has seen that state.
  void Submit(Block& block) {
    block.state = State::kReady;
    readyBlocks.fetch_add(1);
    // A worker counts itself sleeping before it looks for a block under the lock:
    // either it sees this block, or this sees it and wakes it.
    if (sleepingWorkers.load() > 0) {
      { const std::lock_guard<std::mutex> guard(sleep); }
      ready.notify_one();
    }
  }

  // Claims `block` if it is ready. Looked at before it is claimed: a failed claim
  // would take the line from the caller, who writes it row by row.
  bool Claim(Block& block) {
    State isReady = State::kReady;
    if (block.state.load() != isReady ||
        !block.state.compare_exchange_strong(isReady, State::kMaking)) {
      return false;
    }
    readyBlocks.fetch_sub(1);
    return true;
  }

  Block* TakeReady() {
    if (readyBlocks.load() == 0) return nullptr;
    for (Block& block : blocks) {
      if (Claim(block)) return &block;
    }
    return nullptr;
  }

  void Make(Block& block, HiddenRowWork& work) {
    const auto w = static_cast<std::size_t>(width);
    for (int r = 0; r < block.rows; ++r) {
      if (!block.ahead[static_cast<std::size_t>(r)]) continue;
      const auto row = static_cast<std::size_t>(r);
      ComputeHiddenRow(
          std::span<const std::uint8_t>(block.depth).subspan(row * w, w),
          std::span<const std::uint8_t>(block.pattern).subspan(row * patternBytes, patternBytes),
          work, std::span<std::uint8_t>(block.hidden).subspan(row * w, w));
    }
    block.state = State::kMade;
    // As for the workers: the caller counts itself sleeping before it looks.
    if (callerSleeps.load()) {
      { const std::lock_guard<std::mutex> guard(sleep); }
      made.notify_all();
    }
  }

  // A worker's next block, or none at the stop.
  Block* NextBlock() {
    const auto work = [&] { return stop.load() || readyBlocks.load() > 0; };
    for (;;) {
      if (stop) return nullptr;
      if (Block* block = TakeReady()) return block;
      if (Watch(work)) continue;
      std::unique_lock<std::mutex> guard(sleep);
      sleepingWorkers.fetch_add(1);
      ready.wait(guard, work);
      sleepingWorkers.fetch_sub(1);
    }
  }

  const int width;
  const std::size_t patternBytes;
  const HiddenRowWork prepared;
  std::vector<std::uint8_t, UninitializedAllocator<std::uint8_t>> storage;
  std::vector<Block> blocks;
  alignas(kLine) std::atomic<bool> stop = false;
  std::atomic<int> readyBlocks = 0;  // blocks handed over and not yet taken
  alignas(kLine) std::atomic<int> sleepingWorkers = 0;
  std::atomic<bool> callerSleeps = false;
  std::mutex sleep;
  std::condition_variable ready;  // a block was handed over, or stop
  std::condition_variable made;   // a block was made
};

namespace {

void Work(const std::shared_ptr<HiddenRowPool::Shared>& shared) {
  HiddenRowWork work = shared->prepared;
  while (Block* block = shared->NextBlock()) shared->Make(*block, work);
}

}  // namespace

int HiddenRowWorkers() {
#ifdef __EMSCRIPTEN__
  return 0;  // the browser build has no threads
#else
  // The cores this process may run on (taskset narrows them), not the machine's.
  cpu_set_t cores;
  CPU_ZERO(&cores);
  int count = 1;
  if (::sched_getaffinity(0, sizeof cores, &cores) == 0) count = CPU_COUNT(&cores);
  // Beyond a few workers the run's own thread, which plots and writes, is the limit.
  constexpr int kMostWorkers = 4;
  return std::clamp(count - 1, 0, kMostWorkers);
#endif
}

HiddenRowPool::HiddenRowPool(const HiddenRowWork& prepared, int workers, int blocks)
    : shared_(std::make_shared<Shared>(prepared, blocks)), callerWork_(prepared) {
  if (workers <= 0) return;
  // Each start costs the caller some tens of microseconds; a worker that cannot
  // start leaves its blocks to the others, and to the caller.
  try {
    for (int i = 0; i < workers; ++i) std::thread([shared = shared_] { Work(shared); }).detach();
  } catch (const std::system_error&) {
  }
}

HiddenRowPool::~HiddenRowPool() {
  Shared& shared = *shared_;
  shared.stop = true;
  { const std::lock_guard<std::mutex> guard(shared.sleep); }  // a worker going to sleep sees it
  shared.ready.notify_all();
}

std::int64_t HiddenRowPool::Capacity() const {
  return static_cast<std::int64_t>(shared_->blocks.size()) * kBlockRows;
}

bool HiddenRowPool::HasRoomFor(std::int64_t n) {
  if (n % kBlockRows != 0) return true;  // the block being filled
  return shared_->BlockOf(n).state.load() == State::kFree;
}

std::span<std::uint8_t> HiddenRowPool::PatternOf(std::int64_t n) {
  const auto r = static_cast<std::size_t>(n % kBlockRows);
  return shared_->BlockOf(n).pattern.subspan(r * shared_->patternBytes, shared_->patternBytes);
}

std::span<std::uint8_t> HiddenRowPool::DepthOf(std::int64_t n) {
  const auto w = static_cast<std::size_t>(shared_->width);
  return shared_->BlockOf(n).depth.subspan(static_cast<std::size_t>(n % kBlockRows) * w, w);
}

void HiddenRowPool::Filled(std::int64_t n, bool ahead) {
  Block& block = shared_->BlockOf(n);
  const auto r = static_cast<int>(n % kBlockRows);
  if (r == 0) block.state = State::kFilling;
  block.ahead[static_cast<std::size_t>(r)] = ahead;
  block.rows = r + 1;
  if (block.rows == kBlockRows) shared_->Submit(block);
}

void HiddenRowPool::Flush() {
  for (Block& block : shared_->blocks) {
    if (block.state.load() == State::kFilling) shared_->Submit(block);
  }
}

std::span<const std::uint8_t> HiddenRowPool::Hidden(std::int64_t n) {
  Shared& shared = *shared_;
  Block& block = shared.BlockOf(n);
  if (block.state.load() == State::kFilling) shared.Submit(block);
  if (shared.Claim(block)) shared.Make(block, callerWork_);
  const auto made = [&] { return block.state.load() == State::kMade; };
  if (!Watch(made)) {
    std::unique_lock<std::mutex> guard(shared.sleep);
    shared.callerSleeps = true;
    shared.made.wait(guard, made);
    shared.callerSleeps = false;
  }
  const auto w = static_cast<std::size_t>(shared.width);
  return std::span<const std::uint8_t>(block.hidden)
      .subspan(static_cast<std::size_t>(n % kBlockRows) * w, w);
}

void HiddenRowPool::Release(std::int64_t n) {
  // A block whose last row is released is free; its state is the caller's again.
  if ((n + 1) % kBlockRows == 0) shared_->BlockOf(n).state = State::kFree;
}

}  // namespace veldan
