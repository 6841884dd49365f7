#pragma once
// What tests and fuzz targets ask of a ByteFile that the program itself never needs:
// one byte at a time, and where the file stands.
#include <cstdint>
#include <span>

#include "core/file/byte_file.h"

namespace veldan::test {

// One byte, or runtime error 100 (103 when the file is not open), as Read gives.
inline std::uint8_t ReadOneByte(ByteFile& file) {
  std::uint8_t byte = 0;
  file.Read(std::span<std::uint8_t>(&byte, 1));
  return byte;
}

// Where `file` stands for reading: its size less the bytes left after the position,
// counted by walking them. It is left where it stood. (A position past the end shows
// as the end.)
inline std::int64_t PositionOf(ByteFile& file) {
  const std::int64_t size = file.Size();
  std::int64_t left = 0;
  for (std::span<const std::uint8_t> ahead = file.Peek(); !ahead.empty(); ahead = file.Peek()) {
    left += static_cast<std::int64_t>(ahead.size());
    file.Advance(ahead.size());
  }
  const std::int64_t position = size - left;
  file.Seek(position);
  return position;
}

}  // namespace veldan::test
