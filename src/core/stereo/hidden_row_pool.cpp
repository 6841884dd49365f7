#include "core/stereo/hidden_row_pool.h"

#include <algorithm>

namespace veldan {
namespace {

// One thread's making of hidden rows, with its own copy of the run's work.
class HiddenRowBlocks : public BlockWork {
 public:
  HiddenRowBlocks(const HiddenRowWork& prepared, std::vector<HiddenRowPool::Block>& blocks,
                  std::size_t width, std::size_t patternBytes)
      : work_(prepared), blocks_(blocks), width_(width), patternBytes_(patternBytes) {}

  void Make(std::int64_t, std::size_t slot) override {
    const HiddenRowPool::Block& block = blocks_[slot];
    for (int r = 0; r < block.rows; ++r) {
      const auto row = static_cast<std::size_t>(r);
      if (!block.ahead[row]) continue;
      ComputeHiddenRow(
          std::span<const std::uint8_t>(block.depth).subspan(row * width_, width_),
          std::span<const std::uint8_t>(block.pattern).subspan(row * patternBytes_, patternBytes_),
          work_, block.hidden.subspan(row * width_, width_));
    }
  }

 private:
  HiddenRowWork work_;
  std::vector<HiddenRowPool::Block>& blocks_;
  const std::size_t width_;
  const std::size_t patternBytes_;
};

}  // namespace

HiddenRowPool::HiddenRowPool(const HiddenRowWork& prepared, int workers, int blocks)
    : width_(static_cast<std::size_t>(prepared.Width())),
      patternBytes_(prepared.PatternEntriesRead()),
      blocks_(static_cast<std::size_t>(std::max(blocks, 1))),
      pool_(std::max(workers, 0) + 1, static_cast<int>(blocks_.size()), [&] {
        return std::make_unique<HiddenRowBlocks>(prepared, blocks_, width_, patternBytes_);
      }) {
  const std::size_t rowBytes = patternBytes_ + 2 * width_;
  // Every byte is written before it is read; pages are touched as rows come.
  storage_.resize(blocks_.size() * kBlockRows * rowBytes);
  std::uint8_t* at = storage_.data();
  for (Block& block : blocks_) {
    block.pattern = std::span<std::uint8_t>(at, kBlockRows * patternBytes_);
    block.depth = std::span<std::uint8_t>(at + block.pattern.size(), kBlockRows * width_);
    block.hidden =
        std::span<std::uint8_t>(block.depth.data() + block.depth.size(), kBlockRows * width_);
    block.ahead.resize(kBlockRows);
    at += kBlockRows * rowBytes;
  }
}

HiddenRowPool::Block& HiddenRowPool::BlockOf(std::int64_t n) {
  return blocks_[pool_.SlotOf(n / kBlockRows)];
}

void HiddenRowPool::Submit(std::int64_t sequence) {
  pool_.Submit(sequence);
  filling_ = -1;
}

std::int64_t HiddenRowPool::Capacity() const {
  return static_cast<std::int64_t>(blocks_.size()) * kBlockRows;
}

bool HiddenRowPool::HasRoomFor(std::int64_t n) {
  if (n % kBlockRows != 0) return true;  // the block being filled
  return pool_.IsFree(n / kBlockRows);
}

std::span<std::uint8_t> HiddenRowPool::PatternOf(std::int64_t n) {
  const auto r = static_cast<std::size_t>(n % kBlockRows);
  return BlockOf(n).pattern.subspan(r * patternBytes_, patternBytes_);
}

std::span<std::uint8_t> HiddenRowPool::DepthOf(std::int64_t n) {
  return BlockOf(n).depth.subspan(static_cast<std::size_t>(n % kBlockRows) * width_, width_);
}

void HiddenRowPool::Filled(std::int64_t n, bool ahead) {
  Block& block = BlockOf(n);
  const auto r = static_cast<int>(n % kBlockRows);
  if (r == 0) filling_ = n / kBlockRows;
  block.ahead[static_cast<std::size_t>(r)] = ahead;
  block.rows = r + 1;
  if (block.rows == kBlockRows) Submit(n / kBlockRows);
}

void HiddenRowPool::Flush() {
  if (filling_ >= 0) Submit(filling_);
}

std::span<const std::uint8_t> HiddenRowPool::Hidden(std::int64_t n) {
  const std::int64_t sequence = n / kBlockRows;
  if (filling_ == sequence) Submit(sequence);
  pool_.Take(sequence);  // at once when the block is made already
  return std::span<const std::uint8_t>(BlockOf(n).hidden)
      .subspan(static_cast<std::size_t>(n % kBlockRows) * width_, width_);
}

void HiddenRowPool::Release(std::int64_t n) {
  // A block whose last row is released is free again, once it is made: a block of
  // rows all left to the caller is never taken, and a thread may still be on it.
  if ((n + 1) % kBlockRows != 0) return;
  pool_.Take(n / kBlockRows);
  pool_.Release(n / kBlockRows);
}

}  // namespace veldan
