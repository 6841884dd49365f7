#include "core/stereo/hidden_row_pool.h"

#include <sched.h>

#include <algorithm>

namespace veldan {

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
    : width_(prepared.Width()),
      patternBytes_(prepared.PatternEntriesRead()),
      prepared_(prepared),
      blocks_(static_cast<std::size_t>(std::max(blocks, 1))) {
  const auto w = static_cast<std::size_t>(width_);
  const std::size_t rowBytes = patternBytes_ + 2 * w;
  storage_ = ZeroedBlock(blocks_.size() * kBlockRows * rowBytes);
  std::uint8_t* at = storage_.data();
  for (Block& block : blocks_) {
    block.pattern = std::span<std::uint8_t>(at, kBlockRows * patternBytes_);
    block.depth =
        std::span<std::uint8_t>(block.pattern.data() + block.pattern.size(), kBlockRows * w);
    block.hidden = std::span<std::uint8_t>(block.depth.data() + block.depth.size(), kBlockRows * w);
    block.ahead.resize(kBlockRows);
    at += kBlockRows * rowBytes;
  }
  workers_.reserve(static_cast<std::size_t>(workers));
  for (int i = 0; i < workers; ++i) workers_.emplace_back([this] { Work(); });
}

HiddenRowPool::~HiddenRowPool() {
  {
    const std::lock_guard<std::mutex> guard(lock_);
    stop_ = true;
  }
  ready_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

std::int64_t HiddenRowPool::Capacity() const {
  return static_cast<std::int64_t>(blocks_.size()) * kBlockRows;
}

HiddenRowPool::Block& HiddenRowPool::BlockOf(std::int64_t n) {
  const std::int64_t sequence = n / kBlockRows;
  return blocks_[static_cast<std::size_t>(sequence % static_cast<std::int64_t>(blocks_.size()))];
}

bool HiddenRowPool::HasRoomFor(std::int64_t n) {
  if (n % kBlockRows != 0) return true;  // the block being filled
  const std::lock_guard<std::mutex> guard(lock_);
  return BlockOf(n).state == State::kFree;
}

std::span<std::uint8_t> HiddenRowPool::PatternOf(std::int64_t n) {
  Block& block = BlockOf(n);
  const auto r = static_cast<std::size_t>(n % kBlockRows);
  return block.pattern.subspan(r * patternBytes_, patternBytes_);
}

std::span<std::uint8_t> HiddenRowPool::DepthOf(std::int64_t n) {
  Block& block = BlockOf(n);
  const auto w = static_cast<std::size_t>(width_);
  return std::span<std::uint8_t>(block.depth)
      .subspan(static_cast<std::size_t>(n % kBlockRows) * w, w);
}

void HiddenRowPool::Filled(std::int64_t n, bool ahead) {
  Block& block = BlockOf(n);
  const auto r = static_cast<int>(n % kBlockRows);
  if (r == 0) {
    const std::lock_guard<std::mutex> guard(lock_);
    block.state = State::kFilling;
    block.first = n;
  }
  block.ahead[static_cast<std::size_t>(r)] = ahead;
  block.rows = r + 1;
  if (block.rows == kBlockRows) {
    const std::lock_guard<std::mutex> guard(lock_);
    Submit(block);
  }
}

void HiddenRowPool::Flush() {
  const std::lock_guard<std::mutex> guard(lock_);
  for (Block& block : blocks_) {
    if (block.state == State::kFilling) Submit(block);
  }
}

void HiddenRowPool::Submit(Block& block) {
  block.state = State::kReady;
  ready_.notify_one();
}

std::span<const std::uint8_t> HiddenRowPool::Hidden(std::int64_t n) {
  Block& block = BlockOf(n);
  {
    std::unique_lock<std::mutex> guard(lock_);
    if (block.state == State::kFilling) Submit(block);
    made_.wait(guard, [&] { return block.state == State::kMade; });
  }
  const auto w = static_cast<std::size_t>(width_);
  return std::span<const std::uint8_t>(block.hidden)
      .subspan(static_cast<std::size_t>(n % kBlockRows) * w, w);
}

void HiddenRowPool::Release(std::int64_t n) {
  released_ = n;
  // A block whose last row is released is free; its state is the caller's again.
  if ((n + 1) % kBlockRows == 0) {
    const std::lock_guard<std::mutex> guard(lock_);
    BlockOf(n).state = State::kFree;
  }
}

void HiddenRowPool::Work() {
  HiddenRowWork work = prepared_;
  const auto w = static_cast<std::size_t>(width_);
  for (;;) {
    Block* block = nullptr;
    {
      std::unique_lock<std::mutex> guard(lock_);
      ready_.wait(guard, [&] {
        if (stop_) return true;
        for (Block& b : blocks_) {
          if (b.state == State::kReady) {
            block = &b;
            return true;
          }
        }
        return false;
      });
      if (stop_) return;
      block->state = State::kMaking;
    }
    for (int r = 0; r < block->rows; ++r) {
      if (!block->ahead[static_cast<std::size_t>(r)]) continue;
      const auto row = static_cast<std::size_t>(r);
      ComputeHiddenRow(
          std::span<const std::uint8_t>(block->depth).subspan(row * w, w),
          std::span<const std::uint8_t>(block->pattern).subspan(row * patternBytes_, patternBytes_),
          work, std::span<std::uint8_t>(block->hidden).subspan(row * w, w));
    }
    {
      const std::lock_guard<std::mutex> guard(lock_);
      block->state = State::kMade;
    }
    made_.notify_all();
  }
}

}  // namespace veldan
