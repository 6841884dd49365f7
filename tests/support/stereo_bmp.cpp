/*
 * Lays out a complete 8-bit BMP from a TestBmp: the rows are encoded into their own string first,
 * because the size field in the header needs their length. The headers and palette are then
 * written byte by byte in little-endian order, brought to exactly offBits bytes, and joined with
 * the rows. The two readers at the end pick fields back out of such a string.
 */
#include "support/stereo_bmp.h"

#include <algorithm>

namespace veldan::test {
namespace {

void Put16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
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
    // The stretch stops just before a byte that equals its successor, so the next pass can take
    // that pair as a run. In 7 8 9 9 it covers 7 and 8 only, which is too short, and both go out
    // as runs of one.
    std::size_t literal = 1;
    while (x + literal < row.size() && literal < 255 &&
           (x + literal + 1 >= row.size() || row[x + literal] != row[x + literal + 1])) {
      ++literal;
    }
    // In RLE8 a zero followed by 0, 1 or 2 is an escape code, so an absolute run cannot be shorter
    // than 3.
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

}  // namespace

std::string EncodeTestBmp(const TestBmp& bmp) {
  std::string pixels;
  for (const auto& row : bmp.rows) {
    if (bmp.rle8) {
      EncodeRle8Row(pixels, row);
    } else {
      pixels.append(row.begin(), row.end());
      while (pixels.size() % 4 != 0) pixels.push_back(static_cast<char>(0xEE));
    }
  }
  if (bmp.rle8) {
    pixels.push_back(0);
    pixels.push_back(1);
  }
  std::string out;
  // The low byte goes first, which gives the letters B and M.
  Put16(out, 0x4D42);
  Put32(out, static_cast<std::uint32_t>(bmp.offBits + static_cast<std::int32_t>(pixels.size())));
  Put16(out, 0);
  Put16(out, 0);
  Put32(out, static_cast<std::uint32_t>(bmp.offBits));
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(bmp.width));
  Put32(out, static_cast<std::uint32_t>(bmp.height));
  Put16(out, 1);
  Put16(out, 8);
  Put32(out, bmp.rle8 ? 1 : 0);
  Put32(out, static_cast<std::uint32_t>(bmp.sizeImage));
  Put32(out, static_cast<std::uint32_t>(bmp.xPels));
  Put32(out, static_cast<std::uint32_t>(bmp.yPels));
  Put32(out, static_cast<std::uint32_t>(bmp.clrUsed));
  Put32(out, static_cast<std::uint32_t>(bmp.clrImportant));
  for (const PaletteEntry& e : bmp.palette) {
    out.push_back(static_cast<char>(e.blue));
    out.push_back(static_cast<char>(e.green));
    out.push_back(static_cast<char>(e.red));
    out.push_back(static_cast<char>(e.reserved));
  }
  // A short table leaves its rows where offBits says, over the table's end.
  out.resize(static_cast<std::size_t>(std::max(bmp.offBits, 0)), '\0');
  // The rows were kept apart until now so that the resize could cut or extend only the headers and
  // palette.
  return out + pixels;
}

// Starts from the highest byte: 36 04 00 00 in hex gives 0x436, or 1078. An offset too near the
// end makes at() throw std::out_of_range.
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
