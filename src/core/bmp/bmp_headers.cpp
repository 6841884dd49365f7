/*
 * Turns the two BMP header records into their 14 and 40 stored bytes and back, and fills in the
 * headers of new files. Decoding and encoding move a cursor through the bytes, so the order of the
 * statements is the file's layout and must be the same in both directions. SetStandardHeader sets
 * the fields that don't depend on the picture; DepthMapHeaders calls it first, because its file
 * size is built on the row offset set there.
 */
#include "core/bmp/bmp_headers.h"

#include <cassert>
#include <cstddef>

#include "core/bmp/bmp_layout.h"
#include "core/bmp/little_endian.h"

namespace veldan {
namespace {

// Reads little-endian fields one at a time from a span; each read checks that the
// field lies inside the span. The span sizes are fixed by the callers, so running
// past the end is a programming fault, caught by the assertion.
class LittleEndianReader {
 public:
  explicit LittleEndianReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::uint16_t U16() { return Take(2) ? LittleU16(bytes_, pos_ - 2) : 0; }
  std::int32_t I32() {
    // Two's complement, well defined in C++20.
    return Take(4) ? static_cast<std::int32_t>(LittleU32(bytes_, pos_ - 4)) : 0;
  }

 private:
  // Moves the cursor before the value is fetched, which is why U16 and I32 look back 2 or 4 bytes.
  // With assertions compiled out, a field that doesn't fit reads as 0 and the cursor stays put.
  bool Take(std::size_t count) {
    assert(pos_ + count <= bytes_.size());
    if (pos_ + count > bytes_.size()) return false;
    pos_ += count;
    return true;
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

class LittleEndianWriter {
 public:
  explicit LittleEndianWriter(std::span<std::uint8_t> bytes) : bytes_(bytes) {}

  // Low byte first: 0x4D42 is stored as 42 4D, the letters BM in file order.
  void U16(std::uint16_t value) {
    Byte(static_cast<std::uint8_t>(value & 0xFF));
    Byte(static_cast<std::uint8_t>(value >> 8));
  }
  void I32(std::int32_t value) {
    // Shifting the unsigned bits keeps negative values exact: -2 is stored as FE FF FF FF and I32
    // reads it back as -2.
    const auto bits = static_cast<std::uint32_t>(value);
    Byte(static_cast<std::uint8_t>(bits & 0xFF));
    Byte(static_cast<std::uint8_t>((bits >> 8) & 0xFF));
    Byte(static_cast<std::uint8_t>((bits >> 16) & 0xFF));
    Byte(static_cast<std::uint8_t>(bits >> 24));
  }

 private:
  void Byte(std::uint8_t value) {
    assert(pos_ < bytes_.size());
    if (pos_ >= bytes_.size()) return;
    bytes_[pos_++] = value;
  }

  std::span<std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

}  // namespace

// The stored fields are packed, with bfSize at offset 2, where a compiler normally pads the
// struct; copying the bytes straight over it would misplace the fields.
BmpFileHeader DecodeFileHeader(std::span<const std::uint8_t, BmpFileHeader::kSize> bytes) {
  LittleEndianReader in(bytes);
  BmpFileHeader header;
  header.bfType = in.U16();
  header.bfSize = in.I32();
  header.bfReserved1 = in.U16();
  header.bfReserved2 = in.U16();
  header.bfOffBits = in.I32();
  return header;
}

// biSize is taken as stored and not compared with 40, so judging the header's kind is left to the
// caller.
BmpInfoHeader DecodeInfoHeader(std::span<const std::uint8_t, BmpInfoHeader::kSize> bytes) {
  LittleEndianReader in(bytes);
  BmpInfoHeader header;
  header.biSize = in.I32();
  header.biWidth = in.I32();
  header.biHeight = in.I32();
  header.biPlanes = in.U16();
  header.biBitCount = in.U16();
  header.biCompression = in.I32();
  header.biSizeImage = in.I32();
  header.biXPelsPerMeter = in.I32();
  header.biYPelsPerMeter = in.I32();
  header.biClrUsed = in.I32();
  header.biClrImportant = in.I32();
  return header;
}

std::array<std::uint8_t, BmpFileHeader::kSize> EncodeFileHeader(const BmpFileHeader& header) {
  std::array<std::uint8_t, BmpFileHeader::kSize> bytes{};
  LittleEndianWriter out(bytes);
  out.U16(header.bfType);
  out.I32(header.bfSize);
  out.U16(header.bfReserved1);
  out.U16(header.bfReserved2);
  out.I32(header.bfOffBits);
  return bytes;
}

std::array<std::uint8_t, BmpInfoHeader::kSize> EncodeInfoHeader(const BmpInfoHeader& header) {
  std::array<std::uint8_t, BmpInfoHeader::kSize> bytes{};
  LittleEndianWriter out(bytes);
  out.I32(header.biSize);
  out.I32(header.biWidth);
  out.I32(header.biHeight);
  out.U16(header.biPlanes);
  out.U16(header.biBitCount);
  out.I32(header.biCompression);
  out.I32(header.biSizeImage);
  out.I32(header.biXPelsPerMeter);
  out.I32(header.biYPelsPerMeter);
  out.I32(header.biClrUsed);
  out.I32(header.biClrImportant);
  return bytes;
}

void SetStandardHeader(BmpHeaders& headers) {
  headers.file.bfType = kBmpSignature;
  headers.file.bfReserved1 = 0;
  headers.file.bfReserved2 = 0;
  // 54 + 256 * 4 = 1078: the rows start directly after a full 256-entry table, matching the 8 bits
  // and biClrUsed set below.
  headers.file.bfOffBits =
      kColorTableOffset + 256 * static_cast<std::int32_t>(kColorTableEntryBytes);
  headers.info.biSize = static_cast<std::int32_t>(BmpInfoHeader::kSize);
  headers.info.biPlanes = 1;
  headers.info.biBitCount = 8;
  headers.info.biCompression = 0;
  headers.info.biXPelsPerMeter = 0;
  headers.info.biYPelsPerMeter = 0;
  headers.info.biClrUsed = 256;
  headers.info.biClrImportant = 0;
}

BmpHeaders DepthMapHeaders(std::int32_t width, std::int32_t height) {
  BmpHeaders headers;
  SetStandardHeader(headers);
  headers.info.biWidth = width;
  headers.info.biHeight = height;
  // The product and the sum below are 32-bit, so both must fit. For 320 x 200 they are 64000 and
  // 65078.
  headers.info.biSizeImage = width * height;
  headers.file.bfSize = headers.file.bfOffBits + headers.info.biSizeImage;
  return headers;
}

std::int64_t RowBytes(std::int64_t width, int bitCount) {
  // Without the width test a negative width would give a negative length; 0 makes an uncompressed
  // row read nothing.
  if (width < 1 || (bitCount != 1 && bitCount != 4 && bitCount != 8)) return 0;
  return BmpStride(width, bitCount);
}

}  // namespace veldan
