#pragma once
// Small BMP files for the tests, written by hand.
#include <cstdint>
#include <string>

namespace veldan::test {

// The 54 header bytes of an 8-bit BMP of `width` x `height` and `extra` zero
// bytes after them: enough for the readers of headers. Written by hand so that
// the tests do not lean on the header encoder.
inline std::string BmpBytes(std::int32_t width, std::int32_t height, std::size_t extra = 0) {
  std::string bytes;
  auto put = [&bytes](std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  };
  put('B', 1);
  put('M', 1);
  put(static_cast<std::uint32_t>(1078 + extra), 4);  // bfSize
  put(0, 4);                                         // bfReserved1, bfReserved2
  put(1078, 4);                                      // bfOffBits
  put(40, 4);                                        // biSize
  put(static_cast<std::uint32_t>(width), 4);
  put(static_cast<std::uint32_t>(height), 4);
  put(1, 2);  // biPlanes
  put(8, 2);  // biBitCount
  for (int i = 0; i < 6; ++i) put(0, 4);
  bytes.append(extra, '\0');
  return bytes;
}

}  // namespace veldan::test
