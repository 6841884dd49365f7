#pragma once
// The few DOS services the program needs, on a Linux file system.
#include <cstdint>
#include <optional>

namespace veldan {

class DosServices {
 public:
  // `freeBytesOverride` replaces the real figure (a seam for tests).
  explicit DosServices(std::optional<std::int64_t> freeBytesOverride = std::nullopt)
      : freeBytesOverride_(freeBytesOverride) {}
  // Free bytes on the file system of the current directory, -1 when unknown.
  // Worked out in 64 bits: today's disks overflow a signed 32-bit count.
  std::int64_t FreeSpaceBytes() const;

 private:
  std::optional<std::int64_t> freeBytesOverride_;
};

}  // namespace veldan
