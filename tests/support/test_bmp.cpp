/*
 * Turns a TestBmp into file bytes and supplies ready-filled ones to start from. Bytes() takes the
 * headers from HeaderBytes(), adds the colour table, fits both to bfOffBits, then appends the
 * stored rows and the extra data. Header values are written as they stand, even when they
 * contradict the contents; only fitFileSize makes Bytes() replace one, the file size. The builders
 * at the end fill in consistent fields that a test may then change before asking for the bytes.
 */
#include "support/test_bmp.h"

namespace veldan::test {
namespace {

constexpr std::size_t kHeadersEnd = 54;
constexpr std::size_t kFileHeaderBytes = 14;

void Put16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Signed fields go out as their two's complement bits, so -1 becomes four bytes of 0xFF.
void Put32(std::string& out, std::int32_t v) {
  Put32(out, static_cast<std::uint32_t>(v));
}

// Runs of equal bytes as encoded pairs, stretches of 3 or more differing bytes
// as absolute runs (padded to an even length), so both kinds are read.
void EncodeRle8Row(std::string& out, const std::vector<std::uint8_t>& row) {
  std::size_t x = 0;
  while (x < row.size()) {
    std::size_t run = 1;
    while (x + run < row.size() && run < 255 && row[x + run] == row[x]) ++run;
    if (run >= 2) {
      out.push_back(static_cast<char>(run));
      out.push_back(static_cast<char>(row[x]));
      x += run;
      continue;
    }
    // Grows until the next byte would begin a run of its own: for 5 5 7 8 9 the pair goes out as 2
    // 5, then the stretch 7 8 9 as 0 3 7 8 9 with one padding zero.
    std::size_t literal = 1;
    while (x + literal < row.size() && literal < 255 &&
           (x + literal + 1 >= row.size() || row[x + literal] != row[x + literal + 1])) {
      ++literal;
    }
    // Counts of 1 and 2 after a zero mean end of bitmap and a position jump in RLE8, so short
    // stretches are written as runs of one.
    if (literal < 3) {
      out.push_back(1);
      out.push_back(static_cast<char>(row[x]));
      ++x;
      continue;
    }
    out.push_back(0);
    out.push_back(static_cast<char>(literal));
    for (std::size_t i = 0; i < literal; ++i) out.push_back(static_cast<char>(row[x + i]));
    if (literal % 2 == 1) out.push_back(0);
    x += literal;
  }
  out.push_back(0);
  out.push_back(0);
}

// One index per pixel into bytes of `bits` bits per pixel, the leftmost pixel in
// the most significant bits.
std::vector<std::uint8_t> Packed(const std::vector<std::uint8_t>& row, int bits) {
  // Needs bits from 1 to 8, since a larger count would make perByte 0 and the next line would
  // divide by it. The byte count is rounded up: 10 pixels of 1 bit take 2 bytes.
  const int perByte = 8 / bits;
  std::vector<std::uint8_t> bytes((row.size() + static_cast<std::size_t>(perByte) - 1) /
                                  static_cast<std::size_t>(perByte));
  for (std::size_t x = 0; x < row.size(); ++x) {
    // At 4 bits, pixel 0 is shifted by 4 and pixel 1 by 0; at 1 bit, pixel 0 is shifted by 7.
    // Index bits above the pixel size are masked off so that they cannot spill into a neighbour.
    const int shift = 8 - bits * (1 + static_cast<int>(x % static_cast<std::size_t>(perByte)));
    bytes[x / static_cast<std::size_t>(perByte)] |=
        static_cast<std::uint8_t>((row[x] & ((1 << bits) - 1)) << shift);
  }
  return bytes;
}

std::string StoredRows(const TestBmp& bmp) {
  std::string pixels;
  const bool rle8 = bmp.headers.info.biCompression == 1;
  for (const auto& given : bmp.rows) {
    // Packing comes first, so the filling to 4 bytes below counts stored bytes and not pixels.
    const std::vector<std::uint8_t> row =
        bmp.packRows ? Packed(given, bmp.headers.info.biBitCount) : given;
    if (rle8) {
      EncodeRle8Row(pixels, row);
    } else {
      pixels.append(row.begin(), row.end());
      while (pixels.size() % 4 != 0) pixels.push_back(static_cast<char>(0xEE));
    }
  }
  // Without rows nothing is written here, which lets a test put a whole RLE8 stream of its own in
  // `data`.
  if (rle8 && !bmp.rows.empty()) {
    pixels.push_back(0);
    pixels.push_back(1);
  }
  return pixels;
}

}  // namespace

std::string TestBmp::HeaderBytes() const {
  const BmpFileHeader& f = headers.file;
  const BmpInfoHeader& i = headers.info;
  std::string out;
  Put16(out, f.bfType);
  Put32(out, f.bfSize);
  Put16(out, f.bfReserved1);
  Put16(out, f.bfReserved2);
  Put32(out, f.bfOffBits);
  Put32(out, i.biSize);
  Put32(out, i.biWidth);
  Put32(out, i.biHeight);
  Put16(out, i.biPlanes);
  Put16(out, i.biBitCount);
  Put32(out, i.biCompression);
  Put32(out, i.biSizeImage);
  Put32(out, i.biXPelsPerMeter);
  Put32(out, i.biYPelsPerMeter);
  Put32(out, i.biClrUsed);
  Put32(out, i.biClrImportant);
  // All 40 bytes of fields are written above and then cut or extended: infoHeaderBytes 108 gives
  // 122 bytes, 16 gives 30.
  out.resize(kFileHeaderBytes + infoHeaderBytes, '\0');
  return out;
}

std::string TestBmp::Bytes() const {
  std::string out = HeaderBytes();
  for (const PaletteEntry& e : table) {
    out.push_back(static_cast<char>(e.blue));
    out.push_back(static_cast<char>(e.green));
    out.push_back(static_cast<char>(e.red));
    out.push_back(static_cast<char>(e.reserved));
  }
  // An offset below the headers, or a negative one, must not reach the resize: it would cut the
  // headers or turn into a huge size.
  if (headers.file.bfOffBits >= static_cast<std::int32_t>(kFileHeaderBytes + infoHeaderBytes)) {
    out.resize(static_cast<std::size_t>(headers.file.bfOffBits), '\0');
  }
  out += StoredRows(*this);
  out += data;
  // Comes last, when the length is final. bfSize sits at bytes 2 to 5, and four bytes replace
  // four, so the length does not change.
  if (fitFileSize) {
    std::string size;
    Put32(size, static_cast<std::uint32_t>(out.size()));
    out.replace(2, 4, size);
  }
  return out;
}

TestBmp PictureBmp(std::int32_t width, std::int32_t height, std::uint16_t bitCount) {
  TestBmp bmp;
  BmpFileHeader& f = bmp.headers.file;
  BmpInfoHeader& i = bmp.headers.info;
  f.bfType = kBmpSignature;
  i.biSize = 40;
  i.biWidth = width;
  i.biHeight = height;
  i.biPlanes = 1;
  i.biBitCount = bitCount;
  i.biClrUsed = 256;
  // Tables have 2, 16 or 256 entries for 1, 4 or 8 bits; deeper pictures have none.
  const int entries = bitCount <= 8 ? 1 << bitCount : 0;
  for (int k = 0; k < entries; ++k) {
    bmp.table.push_back(PaletteEntry{static_cast<std::uint8_t>(k / 2),
                                     static_cast<std::uint8_t>(255 - k),
                                     static_cast<std::uint8_t>(k), 0});
  }
  // Gives 62 for 1 bit and 1078 for 8 bits. It is not worked out again, so a test that changes the
  // table or infoHeaderBytes afterwards has to set bfOffBits itself.
  f.bfOffBits = static_cast<std::int32_t>(kHeadersEnd + 4 * bmp.table.size());
  return bmp;
}

TestBmp CopyFieldsBmp(int width, int height) {
  TestBmp bmp = PictureBmp(width, height);
  // The table keeps its 256 entries, so the offset of 1078 set by PictureBmp still holds.
  bmp.table.assign(256, PaletteEntry{});
  BmpInfoHeader& i = bmp.headers.info;
  i.biSizeImage = 12345;
  i.biXPelsPerMeter = 2835;
  i.biYPelsPerMeter = 2836;
  i.biClrImportant = 7;
  bmp.fitFileSize = true;
  return bmp;
}

std::string HeaderOnlyBmp(std::int32_t width, std::int32_t height, std::size_t extra) {
  TestBmp bmp = PictureBmp(width, height);
  // The size is stated as if the table were there: with `extra` 10 it says 1088, while the string
  // has 64 bytes.
  bmp.headers.file.bfSize = static_cast<std::int32_t>(1078 + extra);
  bmp.headers.info.biClrUsed = 0;
  return bmp.HeaderBytes() + std::string(extra, '\0');
}

std::uint32_t U32At(const std::string& bytes, std::size_t offset) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) {
    v = (v << 8) | static_cast<std::uint8_t>(bytes.at(offset + static_cast<std::size_t>(i)));
  }
  return v;
}

std::uint16_t U16At(const std::string& bytes, std::size_t offset) {
  const auto lo = static_cast<std::uint8_t>(bytes.at(offset));
  const auto hi = static_cast<std::uint8_t>(bytes.at(offset + 1));
  return static_cast<std::uint16_t>(lo | (hi << 8));
}

}  // namespace veldan::test
