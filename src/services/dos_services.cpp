#include "services/dos_services.h"

#include <sys/statvfs.h>

#include <limits>

namespace veldan {

std::int64_t DosServices::FreeSpaceBytes() const {
  if (freeBytesOverride_) return *freeBytesOverride_;
  struct statvfs info {};
  if (statvfs(".", &info) != 0) return -1;
  // 64 bits: a byte count of a modern disk overflows the old signed 32-bit figure.
  constexpr auto kMax = static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max());
  unsigned long long blocks = info.f_bavail;
  unsigned long long size = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
  if (size != 0 && blocks > kMax / size) return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(blocks * size);
}

}  // namespace veldan
