#pragma once
// What the fuzz targets share: fuzz input turned into a file the program can open.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <span>
#include <string>

namespace veldan::fuzz {

// An anonymous in-memory file holding `bytes`, opened by name through /proc like
// any file in the folder; it goes when the object does.
class MemoryFile {
 public:
  explicit MemoryFile(std::span<const std::uint8_t> bytes) : fd_(memfd_create("fuzz", 0)) {
    for (std::size_t done = 0; fd_ >= 0 && done < bytes.size();) {
      const ssize_t put = write(fd_, bytes.data() + done, bytes.size() - done);
      if (put <= 0) break;
      done += static_cast<std::size_t>(put);
    }
  }
  ~MemoryFile() {
    if (fd_ >= 0) close(fd_);
  }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  std::string Name() const { return "/proc/self/fd/" + std::to_string(fd_); }

 private:
  int fd_;
};

// Little-endian numbers taken from the front of the input; 0 once it is used up.
class InputCursor {
 public:
  InputCursor(const std::uint8_t* data, std::size_t size) : bytes_(data, size) {}
  std::uint8_t Byte() { return bytes_.empty() ? 0 : Take(); }
  std::uint16_t U16() {
    const std::uint16_t low = Byte();
    const std::uint16_t high = Byte();
    return static_cast<std::uint16_t>(low | (high << 8));
  }
  std::span<const std::uint8_t> Rest() const { return bytes_; }

 private:
  std::uint8_t Take() {
    const std::uint8_t b = bytes_.front();
    bytes_ = bytes_.subspan(1);
    return b;
  }
  std::span<const std::uint8_t> bytes_;
};

}  // namespace veldan::fuzz
