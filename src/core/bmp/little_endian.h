#pragma once
// Little-endian fields of a file's bytes, as BMP stores every number.
#include <cstddef>
#include <cstdint>
#include <span>

namespace veldan {

// The field at `at`; its bytes must lie inside `bytes` (the callers' spans are
// sized for their fields).
inline std::uint16_t LittleU16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}
inline std::uint32_t LittleU32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
         static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

}  // namespace veldan
