/*
 * Interprets an info header by the size it states, and does the arithmetic of stored rows.
 * DecodeBmpLayout has HeaderKindOf classify the size, then picks the field positions and widths
 * that go with that kind. Nothing here touches a file or reports an error: an unknown size shows
 * only in the layout's kind, which the caller has to check.
 */
#include "core/bmp/bmp_layout.h"

#include <algorithm>
#include <array>

#include "core/bmp/little_endian.h"

namespace veldan {

BmpHeaderKind HeaderKindOf(std::int32_t infoSize) {
  if (infoSize == kOs2Version1Header) return BmpHeaderKind::kOs2Version1;
  // These sizes come before the range test because 40, 52 and 56 also lie within 16 to 64 and
  // would otherwise count as OS/2 2.x.
  if (infoSize == 40 || infoSize == 52 || infoSize == 56 || infoSize == 108 ||
      infoSize == kLargestInfoHeader) {
    return BmpHeaderKind::kWindows;
  }
  if (infoSize >= 16 && infoSize <= 64) return BmpHeaderKind::kOs2Version2;
  return BmpHeaderKind::kUnknown;
}

BmpLayout DecodeBmpLayout(std::span<const std::uint8_t> info) {
  // Copying into a zeroed array of the largest size keeps the fixed offsets below in range for a
  // short span; bytes not given read as 0.
  std::array<std::uint8_t, kLargestInfoHeader> h{};
  std::copy_n(info.begin(), std::min(info.size(), h.size()), h.begin());
  BmpLayout layout;
  layout.infoSize = static_cast<std::int32_t>(LittleU32(h, 0));
  layout.kind = HeaderKindOf(layout.infoSize);
  if (layout.kind == BmpHeaderKind::kOs2Version1) {
    layout.width = LittleU16(h, 4);
    // The height is signed, so a stored 0xFFF0 becomes -16, while the width runs up to 65535.
    layout.height = static_cast<std::int16_t>(LittleU16(h, 6));
    layout.bits = LittleU16(h, 10);
    return layout;
  }
  // A field counts where the header holds all of its bytes (a short OS/2 2.x header
  // ends early); a size no BMP has is read as the 40-byte layout.
  const std::int64_t size = layout.kind == BmpHeaderKind::kUnknown ? 40 : layout.infoSize;
  // A 16-byte header has no compression, since 16 + 4 > 16; one of 20 bytes does, and colorsUsed
  // needs at least 36.
  const auto field = [&](std::size_t at) {
    return static_cast<std::int64_t>(at) + 4 <= size ? LittleU32(h, at) : 0u;
  };
  layout.width = static_cast<std::int32_t>(field(4));
  layout.height = static_cast<std::int32_t>(field(8));
  layout.bits = size >= 16 ? LittleU16(h, 14) : 0;
  layout.compression = static_cast<int>(field(16));
  layout.colorsUsed = field(32);
  return layout;
}

std::int64_t BmpStride(std::int64_t width, int bits) {
  // Rounds the bits up to whole 32-bit words: 5 pixels of 4 bits are 20 bits, one word, 4 bytes.
  return (width * bits + 31) / 32 * 4;
}

namespace {

// The bit count fixed at compile time, so that the divisions are shifts.
template <int kBits>
void Unpack(std::span<const std::uint8_t> packed, std::span<std::uint8_t> pixels) {
  constexpr std::size_t kPerByte = 8 / kBits;
  constexpr unsigned kMask = (1u << kBits) - 1;
  for (std::size_t x = pixels.size(); x-- > 0;) {
    // The leftmost pixel gets the largest shift. With 2 bits, x = 5 is the second pixel of byte 1,
    // so the shift is 8 - 2 * 2 = 4.
    const int shift = 8 - kBits * (1 + static_cast<int>(x % kPerByte));
    pixels[x] = static_cast<std::uint8_t>((packed[x / kPerByte] >> shift) & kMask);
  }
}

}  // namespace

void UnpackPixels(std::span<const std::uint8_t> packed, int bits, std::span<std::uint8_t> pixels) {
  switch (bits) {
    case 1:
      return Unpack<1>(packed, pixels);
    case 2:
      return Unpack<2>(packed, pixels);
    case 4:
      return Unpack<4>(packed, pixels);
    default:
      return;
  }
}

}  // namespace veldan
