#pragma once
// A block of zeroed memory straight from the system, for the big buffers that are
// filled once per run (the graphics screen). A fresh heap block of a megabyte or
// more costs a page fault per 4 KiB on first touch; this one is placed on 2 MiB
// boundaries and asks for transparent huge pages, so it costs one fault per 2 MiB.
#include <cstddef>
#include <cstdint>
#include <span>

namespace veldan {

class ZeroedBlock {
 public:
  ZeroedBlock() = default;
  // `size` zero bytes (none for 0). Throws std::bad_alloc when the system has no room.
  explicit ZeroedBlock(std::size_t size);
  ZeroedBlock(ZeroedBlock&& other) noexcept;
  ZeroedBlock& operator=(ZeroedBlock&& other) noexcept;
  ZeroedBlock(const ZeroedBlock&) = delete;
  ZeroedBlock& operator=(const ZeroedBlock&) = delete;
  ~ZeroedBlock();

  std::uint8_t* data() { return data_; }
  const std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }
  std::span<std::uint8_t> Bytes() { return {data_, size_}; }
  std::span<const std::uint8_t> Bytes() const { return {data_, size_}; }

 private:
  void Release() noexcept;

  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  void* mapping_ = nullptr;  // what the system gave, and its length
  std::size_t mappingLength_ = 0;
};

}  // namespace veldan
