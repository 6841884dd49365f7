#include "core/bmp/hidden_image_headers.h"

#include <algorithm>
#include <cstdint>

namespace veldan {

BmpHeaders HiddenImageHeaders(const BmpHeaders& depth) {
  constexpr std::int32_t kFullTableEnd =
      kColorTableOffset + 256 * static_cast<std::int32_t>(kColorTableEntryBytes);
  BmpHeaders out = depth;
  out.file.bfOffBits = std::max(depth.file.bfOffBits, kFullTableEnd);
  // bfSize is a 32-bit field; the readable sizes keep it well inside.
  out.file.bfSize = static_cast<std::int32_t>(std::int64_t{out.file.bfOffBits} +
                                              std::int64_t{depth.info.biHeight} *
                                                  RowBytes(depth.info.biWidth, 8));
  out.info.biSize = static_cast<std::int32_t>(BmpInfoHeader::kSize);
  out.info.biBitCount = 8;
  out.info.biCompression = 0;
  // A count of colours used below 256 would cut the table the pattern's indices need.
  if (out.info.biClrUsed != 0) out.info.biClrUsed = 256;
  return out;
}

}  // namespace veldan
