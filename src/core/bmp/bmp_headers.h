#pragma once
// The two BMP header records, read and written field by field, little-endian.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace veldan {

struct BmpFileHeader {
  std::uint16_t bfType = 0;
  std::int32_t bfSize = 0;
  std::uint16_t bfReserved1 = 0;
  std::uint16_t bfReserved2 = 0;
  std::int32_t bfOffBits = 0;
  static constexpr std::size_t kSize = 14;
  bool operator==(const BmpFileHeader&) const = default;
};

struct BmpInfoHeader {
  std::int32_t biSize = 0;
  std::int32_t biWidth = 0;
  std::int32_t biHeight = 0;
  std::uint16_t biPlanes = 0;
  std::uint16_t biBitCount = 0;
  std::int32_t biCompression = 0;
  std::int32_t biSizeImage = 0;
  std::int32_t biXPelsPerMeter = 0;
  std::int32_t biYPelsPerMeter = 0;
  std::int32_t biClrUsed = 0;
  std::int32_t biClrImportant = 0;
  static constexpr std::size_t kSize = 40;
  bool operator==(const BmpInfoHeader&) const = default;
};

struct BmpHeaders {
  BmpFileHeader file;
  BmpInfoHeader info;
};

inline constexpr std::uint16_t kBmpSignature = 0x4D42;  // "BM"
inline constexpr std::int32_t kColorTableOffset = 54;
// One colour-table entry: blue, green, red, reserved.
inline constexpr std::size_t kColorTableEntryBytes = 4;

// Decode from / encode into exactly kSize bytes.
BmpFileHeader DecodeFileHeader(std::span<const std::uint8_t, BmpFileHeader::kSize> bytes);
BmpInfoHeader DecodeInfoHeader(std::span<const std::uint8_t, BmpInfoHeader::kSize> bytes);
std::array<std::uint8_t, BmpFileHeader::kSize> EncodeFileHeader(const BmpFileHeader& header);
std::array<std::uint8_t, BmpInfoHeader::kSize> EncodeInfoHeader(const BmpInfoHeader& header);

// The header template of every file the program creates from scratch; leaves
// bfSize, biWidth, biHeight and biSizeImage as they were.
void SetStandardHeader(BmpHeaders& headers);
// The headers of the depth map the shape menu saves, width x height: the standard
// header with the image size width * height, unfilled, as the program has always
// given it.
BmpHeaders DepthMapHeaders(std::int32_t width, std::int32_t height);

// Bytes of one stored row: `width` pixels of `bitCount` bits, filled up to a
// multiple of 4. 0 for bit counts other than 1, 4 and 8, and for widths below 1.
std::int64_t RowBytes(std::int64_t width, int bitCount);

}  // namespace veldan
