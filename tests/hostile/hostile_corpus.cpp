/*
 * Builds one valid 8-bit picture in memory and derives named broken variants from it by cutting,
 * extending or overwriting bytes. The patch helpers take the file by value and return the copy, so
 * calls nest and the base picture stays intact for the next case. A patch changes only its own
 * field, leaving other sizes in the headers as they were. RLE8 cases keep the headers and colour
 * table but replace the rows with hand-written codes.
 */
#include "hostile/hostile_corpus.h"

#include <cstdint>
#include <initializer_list>
#include <random>

#include "support/test_bmp.h"

namespace veldan::test {
namespace {

// A multiple of 4, so the rows need no padding and the valid file is 1078 + 40 * 30 = 2278 bytes.
constexpr int kWidth = 40;
constexpr int kHeight = 30;
// 14 + 40 header bytes, then 256 colour entries of 4 bytes.
constexpr std::size_t kPixelsAt = 1078;

// Header fields by their offsets in the file.
constexpr std::size_t kOffBits = 10;
constexpr std::size_t kBiWidth = 18;
constexpr std::size_t kBiHeight = 22;
constexpr std::size_t kBiBitCount = 28;
constexpr std::size_t kBiCompression = 30;

// Stored low byte first, modulo 2^32: -40 becomes D8 FF FF FF. The index is unchecked, so `file`
// must reach at + 3.
std::string WithI32(std::string file, std::size_t at, std::int64_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) file[at + i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
  return file;
}

std::string WithU16(std::string file, std::size_t at, std::uint16_t value) {
  file[at] = static_cast<char>(value & 0xFF);
  file[at + 1] = static_cast<char>(value >> 8);
  return file;
}

// Keeps zero bytes, which would end a string literal passed as a C string.
std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v & 0xFF));
  return out;
}

std::string Times(int count, const std::string& part) {
  std::string out;
  for (int i = 0; i < count; ++i) out += part;
  return out;
}

// The valid file's headers and colour table marked RLE8, followed by `pixels`.
std::string Rle8(const std::string& pixels, int width = kWidth) {
  std::string file = WithI32(ValidBmp().substr(0, kPixelsAt), kBiCompression, 1);
  return WithI32(file, kBiWidth, width) + pixels;
}

}  // namespace

std::string ValidBmp() {
  // Values reach 39 * 7 + 29 * 3 = 360, so they wrap past 255.
  TestBmp bmp = MakeTestBmp(kWidth, kHeight, [](int x, int y) -> std::uint8_t {
    return static_cast<std::uint8_t>((x * 7 + y * 3) % 256);
  });
  for (int i = 0; i < 256; ++i) {
    const auto v = static_cast<std::uint8_t>(i);
    bmp.table[static_cast<std::size_t>(i)] = PaletteEntry{v, v, v, 0};
  }
  return bmp.Bytes();
}

// Names must stay unique, since they become the names of parameterised tests.
std::vector<HostileFile> HostileFiles() {
  const std::string valid = ValidBmp();
  std::vector<HostileFile> files = {
      {"empty", ""},
      {"bm_only", "BM"},
      {"cut_in_file_header", valid.substr(0, 10)},
      {"cut_in_info_header", valid.substr(0, 30)},
      {"header_only", valid.substr(0, 54)},
      {"cut_in_colour_table", valid.substr(0, 600)},
      {"cut_in_rows", valid.substr(0, kPixelsAt + 5 * kWidth + 7)},
      {"more_rows_than_height", valid + Times(12, std::string(kWidth, '\x07'))},
  };
  auto add = [&files](std::string name, std::string bytes) {
    files.push_back({std::move(name), std::move(bytes)});
  };
  // Widths, as 32-bit fields and as the 16-bit numbers the readers take them for.
  for (std::int64_t width : {0LL, -40LL, 2049LL, 5000LL, 40000LL, 65536LL + 40, 0x7FFFFFFFLL}) {
    // The sign moves into a suffix because test names cannot hold '-': -40 gives
    // width_40_negative.
    add("width_" + std::to_string(width < 0 ? -width : width) + (width < 0 ? "_negative" : ""),
        WithI32(valid, kBiWidth, width));
  }
  // Both this row and the 1-bit one below need 2500 bytes, though their pixel counts differ.
  add("width_5000_at_4_bits", WithU16(WithI32(valid, kBiWidth, 5000), kBiBitCount, 4));
  add("width_20000_at_1_bit", WithU16(WithI32(valid, kBiWidth, 20000), kBiBitCount, 1));
  for (std::int64_t height : {0LL, -30LL, 30000LL, 70000LL, 0x7FFFFFFFLL}) {
    add("height_" + std::to_string(height < 0 ? -height : height) + (height < 0 ? "_negative" : ""),
        WithI32(valid, kBiHeight, height));
  }
  add("offbits_past_the_end", WithI32(valid, kOffBits, 1 << 20));
  add("offbits_below_54", WithI32(valid, kOffBits, 20));
  add("offbits_negative", WithI32(valid, kOffBits, -5));
  add("offbits_huge", WithI32(valid, kOffBits, 0x7FFFFFFF));
  for (std::uint16_t bits : {0, 2, 3, 16, 24, 32, 255}) {
    add("bits_" + std::to_string(bits), WithU16(valid, kBiBitCount, bits));
  }
  // 65536 and 65537 are 0 and 1 to a 16-bit reader.
  for (std::int64_t compression : {2LL, 3LL, -1LL, 0x7FFFFFFFLL, 65536LL, 65537LL}) {
    add("compression_" + std::to_string(compression < 0 ? -compression : compression) +
            (compression < 0 ? "_negative" : ""),
        WithI32(valid, kBiCompression, compression));
  }

  // In RLE8, 0,0 ends a row, 0,1 ends the bitmap, and 0,n with n of 3 or more announces n literal
  // bytes padded to an even count.
  const std::string endOfRow = Bytes({0, 0});
  add("rle8_valid_rows", Rle8(Times(kHeight, Bytes({kWidth, 9}) + endOfRow) + Bytes({0, 1})));
  add("rle8_run_past_the_row", Rle8(Times(kHeight, Bytes({200, 5}) + endOfRow)));
  // Runs of 255 with no end of row: a row of 40 pixels asked for 2550.
  add("rle8_runs_past_2048", Rle8(Times(10, Bytes({255, 9})) + endOfRow));
  add("rle8_runs_past_2048_width_0", Rle8(Times(12, Bytes({255, 9})) + endOfRow, 0));
  // 9 * 254 = 2286 literal pixels; 254 is even, so no padding is due.
  add("rle8_absolute_run_past_2048",
      Rle8(Times(9, Bytes({0, 254}) + std::string(254, '\x03')) + endOfRow, 0));
  add("rle8_absolute_run_past_the_end", Rle8(Bytes({0, 200}) + std::string(10, '\x04')));
  add("rle8_odd_absolute_run_at_the_end", Rle8(Bytes({3, 1, 0, 5, 1, 2, 3, 4, 5})));
  // A reader that skips the pad swallows the 37 and takes 1,0 as the next run.
  add("rle8_missing_pad_byte",
      Rle8(Times(kHeight, Bytes({0, 3, 1, 2, 3, kWidth - 3, 1}) + endOfRow)));
  add("rle8_no_end_of_row", Rle8(Times(kHeight, Bytes({kWidth, 6}))));
  add("rle8_more_rows_than_height", Rle8(Times(3 * kHeight, Bytes({kWidth, 8}) + endOfRow)));
  add("rle8_only_end_of_bitmap", Rle8(Bytes({0, 1})));
  add("rle8_odd_byte_at_the_end", Rle8(Times(4, Bytes({kWidth, 2}) + endOfRow) + Bytes({7})));
  add("rle8_no_data", Rle8(""));

  // The fixed seed and the raw generator output give the same bytes on every run.
  std::mt19937 random(20240601);
  std::string garbage = "BM";
  for (int i = 0; i < 3000; ++i) garbage.push_back(static_cast<char>(random() & 0xFF));
  add("garbage_after_bm", garbage);
  return files;
}

}  // namespace veldan::test
