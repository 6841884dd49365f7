#pragma once
// Whether two file names reach the same file, however they are spelt.
#include <string_view>

namespace veldan {

// True when both names exist and are one file: the same device and inode, so a
// "./" in front, a symbolic link or a hard link all count. The null device "NUL"
// is never the same file as anything.
bool IsSameFile(std::string_view a, std::string_view b);

}  // namespace veldan
