/*
 * Formats byte counts by repeated division by 1024, keeping the exact count beside the rounded one
 * on request.
 */
#include "image/size_text.h"

#include <cstdio>

namespace veldan {

std::string SizeText(std::uint64_t bytes) {
  const char* units[] = {"KB", "MB", "GB", "TB"};
  double value = static_cast<double>(bytes);
  int unit = -1;
  // 2001078 is divided twice, giving 1.908 and unit 1, so "1.9 MB". Division stops at TB.
  while (value >= 1024 && unit < 3) {
    value /= 1024;
    ++unit;
  }
  if (unit < 0) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
  char shown[32];
  std::snprintf(shown, sizeof shown, "%.1f %s", value, units[unit]);
  return shown;
}

std::string ExactSizeText(std::uint64_t bytes) {
  std::string text = std::to_string(bytes) + " bytes";
  if (bytes >= 1024) text += " (" + SizeText(bytes) + ")";
  return text;
}

}  // namespace veldan
