#include "pc/zeroed_block.h"

#include <sys/mman.h>

#include <new>
#include <utility>

namespace veldan {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t RoundUp(std::size_t n, std::size_t to) {
  return (n + to - 1) / to * to;
}

}  // namespace

ZeroedBlock::ZeroedBlock(std::size_t size) {
  if (size == 0) return;
  // One huge page more than needed, so that a 2 MiB boundary lies inside; the
  // slack on either side goes back at once.
  const std::size_t length = RoundUp(size, kHugePage);
  const std::size_t mapped = length + kHugePage;
  void* at = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (at == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(at);
  const std::uintptr_t aligned = RoundUp(start, kHugePage);
  const std::size_t head = aligned - start;
  const std::size_t tail = mapped - head - length;
  if (head > 0) ::munmap(at, head);
  if (tail > 0) ::munmap(reinterpret_cast<void*>(aligned + length), tail);
  mapping_ = reinterpret_cast<void*>(aligned);
  mappingLength_ = length;
#ifdef MADV_HUGEPAGE
  // Only advice: where huge pages are off the block is made of small pages.
  ::madvise(mapping_, mappingLength_, MADV_HUGEPAGE);
#endif
  data_ = static_cast<std::uint8_t*>(mapping_);
  size_ = size;
}

ZeroedBlock::ZeroedBlock(ZeroedBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapping_(std::exchange(other.mapping_, nullptr)),
      mappingLength_(std::exchange(other.mappingLength_, 0)) {}

ZeroedBlock& ZeroedBlock::operator=(ZeroedBlock&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    mapping_ = std::exchange(other.mapping_, nullptr);
    mappingLength_ = std::exchange(other.mappingLength_, 0);
  }
  return *this;
}

ZeroedBlock::~ZeroedBlock() {
  Release();
}

void ZeroedBlock::Release() noexcept {
  if (mapping_ != nullptr) ::munmap(mapping_, mappingLength_);
  data_ = nullptr;
  size_ = 0;
  mapping_ = nullptr;
  mappingLength_ = 0;
}

}  // namespace veldan
