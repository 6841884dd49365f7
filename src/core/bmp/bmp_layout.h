#pragma once
// What a BMP's info header says of its file, whatever the header's size: the kind of
// header, the picture's size and bits, where the colour table lies and how long a
// stored row is. Both programs' readers decode headers through this; each keeps its
// own rules for what it then reads.
#include <cstdint>
#include <span>

namespace veldan {

inline constexpr std::int32_t kOs2Version1Header = 12;
inline constexpr std::int32_t kLargestInfoHeader = 124;

enum class BmpHeaderKind {
  kUnknown,      // a size no BMP has: damage
  kOs2Version1,  // 12 bytes, 16-bit sizes, 3-byte colour entries
  kOs2Version2,  // 16 to 64 bytes, stopping after any field from the bit count on
  kWindows,      // 40, 52, 56, 108 or 124 bytes
};

BmpHeaderKind HeaderKindOf(std::int32_t infoSize);

struct BmpLayout {
  BmpHeaderKind kind = BmpHeaderKind::kUnknown;
  std::int32_t infoSize = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;  // below 0: the rows are stored top row first
  int bits = 0;
  int compression = 0;           // 0 where the header stops before it
  std::uint32_t colorsUsed = 0;  // 0 where the header stops before it

  // The colour table follows the info header (for a header of a known kind).
  std::int64_t ColorTableOffset() const { return 14 + std::int64_t{infoSize}; }
  // Entries of the full table for `bits`: 2 to that power up to 8 bits, else 0.
  int FullColorTable() const { return bits >= 1 && bits <= 8 ? 1 << bits : 0; }
};

// The info header's bytes as stored, its size field first: at least 4, and as many
// of its bytes as there are up to the size the field says (the fields beyond are 0).
BmpLayout DecodeBmpLayout(std::span<const std::uint8_t> info);

// Bytes of one stored row: `width` pixels of `bits` bits, filled up to a multiple of 4.
std::int64_t BmpStride(std::int64_t width, int bits);

// Turns the first `pixels.size()` pixels of a row of 1, 2 or 4 bits per pixel into
// one colour index each, the most significant bits the leftmost pixel. `pixels` may
// begin at `packed`'s first byte: it is filled from the right end, so no byte is
// overwritten before its pixels are taken. Other bit counts leave `pixels` as it is.
void UnpackPixels(std::span<const std::uint8_t> packed, int bits, std::span<std::uint8_t> pixels);

}  // namespace veldan
