/*
 * Asks the system what each name resolves to, without opening either file; a failed lookup counts
 * as not the same.
 */
#include "core/file/same_file.h"

#include <sys/stat.h>

#include <string>

#include "core/file/byte_file.h"

namespace veldan {

bool IsSameFile(std::string_view a, std::string_view b) {
  if (IsNullDeviceName(a) || IsNullDeviceName(b)) return false;
  const std::string first(a);
  const std::string second(b);
  // c_str() ends at an embedded NUL, so stat would judge a shorter name.
  if (first.find('\0') != std::string::npos || second.find('\0') != std::string::npos) {
    return false;
  }
  struct stat infoA {};
  struct stat infoB {};
  if (::stat(first.c_str(), &infoA) != 0 || ::stat(second.c_str(), &infoB) != 0) return false;
  return infoA.st_dev == infoB.st_dev && infoA.st_ino == infoB.st_ino;
}

}  // namespace veldan
