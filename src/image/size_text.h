#pragma once
// A size in bytes as a person reads it.
#include <cstdint>
#include <string>

namespace veldan {

// "813 bytes", "1.9 MB", "4.3 GB": binary units, one decimal.
std::string SizeText(std::uint64_t bytes);
// "2001078 bytes (1.9 MB)": the exact figure with the one that reads best.
std::string ExactSizeText(std::uint64_t bytes);

}  // namespace veldan
