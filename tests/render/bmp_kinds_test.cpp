// The BMP reader against ImageMagick: every kind of BMP in use, made by a small writer
// here, gives the same pixels as ImageMagick reads from it.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "image/bmp_rows.h"
#include "support/shell.h"
#include "support/veldan_run.h"

namespace veldan::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Kind {
  const char* name;
  int infoSize;  // 12, 16..64, 40, 52, 56, 108, 124
  int bits;
  int compression;  // 0 RGB, 1 RLE8, 2 RLE4, 3 bit fields
  bool topDown = false;
  std::uint32_t masks[3] = {0, 0, 0};
  bool delta = false;  // RLE: a delta code over part of a row
};

void Put16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// RLE8 or RLE4 rows: runs of a repeated value (for RLE4 two alternating nibbles) and
// absolute runs, an end-of-row pair after each row, end of bitmap at the end.
Bytes EncodeRle(const std::vector<Bytes>& rows, int bits, bool delta) {
  Bytes out;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const Bytes& row = rows[r];
    std::size_t x = 0;
    if (delta && r == 1) {
      // Right 3 pixels and up one row: the skipped pixels read as index 0.
      out.insert(out.end(), {0, 2, 3, 1});
      continue;
    }
    if (delta && r == 2) x = 3;  // the delta above left this row starting at 3
    while (x < row.size()) {
      const std::size_t left = row.size() - x;
      if (left >= 6 && (x / 6) % 2 == 0) {
        const std::size_t n = std::min<std::size_t>(left, 9);
        out.push_back(static_cast<std::uint8_t>(n));
        out.push_back(bits == 8 ? row[x] : static_cast<std::uint8_t>(row[x] << 4 | row[x + 1]));
        // A run repeats one value (RLE8) or two alternating ones (RLE4).
        x += n;
      } else {
        const std::size_t n = std::min<std::size_t>(left, 5);
        if (n < 3) {
          for (std::size_t i = 0; i < n; ++i)
            out.insert(out.end(),
                       {1, static_cast<std::uint8_t>(bits == 8 ? row[x + i] : row[x + i] << 4)});
          x += n;
          continue;
        }
        out.push_back(0);
        out.push_back(static_cast<std::uint8_t>(n));
        Bytes packed;
        for (std::size_t i = 0; i < n; ++i) {
          if (bits == 8) {
            packed.push_back(row[x + i]);
          } else if (i % 2 == 0) {
            packed.push_back(static_cast<std::uint8_t>(row[x + i] << 4));
          } else {
            packed.back() = static_cast<std::uint8_t>(packed.back() | row[x + i]);
          }
        }
        if (packed.size() % 2 == 1) packed.push_back(0);
        out.insert(out.end(), packed.begin(), packed.end());
        x += n;
      }
    }
    out.insert(out.end(), {0, 0});
  }
  out.insert(out.end(), {0, 1});
  return out;
}

// A picture of the kind: indices (or colour values) from the generator; rows bottom
// first. RLE runs are made to hold what the rows say.
std::string MakeBmp(const Kind& k, int width, int height, std::mt19937& rng) {
  const bool indexed = k.bits <= 8;
  const int entries = indexed ? 1 << k.bits : 0;
  std::vector<Bytes> rows(static_cast<std::size_t>(height));
  for (auto& row : rows) {
    for (int x = 0; x < width; ++x)
      row.push_back(static_cast<std::uint8_t>(indexed ? rng() % entries : 0));
  }
  if (k.compression == 1 || k.compression == 2) {
    // Runs repeat: make each run's pixels what its code says.
    for (auto& row : rows) {
      for (std::size_t x = 0; x < row.size(); ++x) {
        const std::size_t block = x / 6;
        if (block % 2 == 0 && row.size() - block * 6 >= 6) {
          const std::size_t start = block * 6;
          const std::size_t n = std::min<std::size_t>(row.size() - start, 9);
          if (x < start + n)
            row[x] = k.compression == 1 ? row[start] : row[start + (x - start) % 2];
        }
      }
    }
    if (k.delta) {
      std::fill(rows[1].begin(), rows[1].end(), 0);
      std::fill(rows[2].begin(), rows[2].begin() + 3, 0);
    }
  }
  Bytes pixels;
  if (k.compression == 1 || k.compression == 2) {
    pixels = EncodeRle(rows, k.bits, k.delta);
  } else {
    const std::size_t stride = (static_cast<std::size_t>(width) * k.bits + 31) / 32 * 4;
    for (int r = 0; r < height; ++r) {
      Bytes stored(stride, 0);
      for (int x = 0; x < width; ++x) {
        if (indexed) {
          const int bit = x * k.bits;
          stored[static_cast<std::size_t>(bit / 8)] |= static_cast<std::uint8_t>(
              rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(x)]
              << (8 - k.bits - bit % 8));
        } else {
          for (int i = 0; i < k.bits / 8; ++i)
            stored[static_cast<std::size_t>(x * (k.bits / 8) + i)] =
                static_cast<std::uint8_t>(rng());
        }
      }
      pixels.insert(pixels.end(), stored.begin(), stored.end());
    }
  }
  Bytes info;
  if (k.infoSize == 12) {
    Put32(info, 12);
    Put16(info, static_cast<std::uint32_t>(width));
    Put16(info, static_cast<std::uint32_t>(height));
    Put16(info, 1);
    Put16(info, static_cast<std::uint32_t>(k.bits));
  } else {
    Put32(info, static_cast<std::uint32_t>(k.infoSize));
    Put32(info, static_cast<std::uint32_t>(width));
    Put32(info, static_cast<std::uint32_t>(k.topDown ? -height : height));
    Put16(info, 1);
    Put16(info, static_cast<std::uint32_t>(k.bits));
    Put32(info, static_cast<std::uint32_t>(k.compression));
    Put32(info, static_cast<std::uint32_t>(pixels.size()));
    Put32(info, 2835);
    Put32(info, 2835);
    Put32(info, static_cast<std::uint32_t>(entries));
    Put32(info, 0);
    const bool masksInHeader = k.infoSize >= 52 && k.infoSize != 64;
    if (masksInHeader) {
      for (std::uint32_t m : k.masks) Put32(info, m);
      if (k.infoSize >= 56) Put32(info, 0);
    }
    info.resize(static_cast<std::size_t>(k.infoSize), 0);  // OS/2 2.x headers may end early
    if (k.infoSize == 108 || k.infoSize == 124) {
      info[56] = 'B';  // colour space "sRGB", as writers put it
      info[57] = 'G';
      info[58] = 'R';
      info[59] = 's';
    }
    if (k.compression == 3 && !masksInHeader) {
      for (std::uint32_t m : k.masks) Put32(info, m);
    }
  }
  Bytes table;
  for (int i = 0; i < entries; ++i) {
    table.insert(table.end(), {static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng()),
                               static_cast<std::uint8_t>(rng())});
    // OS/2 headers have 3-byte entries.
    const bool os2 = k.infoSize < 40 || k.infoSize == 64;
    if (!os2) table.push_back(0);
  }
  if (k.topDown) std::reverse(pixels.begin(), pixels.end());  // never for RLE
  Bytes file = {'B', 'M'};
  const std::uint32_t offBits = static_cast<std::uint32_t>(14 + info.size() + table.size());
  Put32(file, static_cast<std::uint32_t>(offBits + pixels.size()));
  Put32(file, 0);
  Put32(file, offBits);
  file.insert(file.end(), info.begin(), info.end());
  file.insert(file.end(), table.begin(), table.end());
  if (k.topDown) {
    // Rows top first: the stored rows in the other order (reversing bytes above
    // also reversed the pixels in a row, so the rows are laid out again here).
    std::reverse(pixels.begin(), pixels.end());
    const std::size_t stride = pixels.size() / static_cast<std::size_t>(height);
    Bytes flipped;
    for (int r = height - 1; r >= 0; --r) {
      flipped.insert(flipped.end(), pixels.begin() + static_cast<std::ptrdiff_t>(r * stride),
                     pixels.begin() + static_cast<std::ptrdiff_t>((r + 1) * stride));
    }
    pixels = flipped;
  }
  file.insert(file.end(), pixels.begin(), pixels.end());
  return std::string(file.begin(), file.end());
}

// RGB of every pixel, top row first, as our reader gives it.
std::string OurPixels(const std::string& bytes) {
  BmpRows reader(MemorySource({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}));
  const ImageInfo info = reader.Info();
  std::vector<std::string> rows;
  Bytes row(info.RowBytes());
  for (std::int64_t r = 0; r < info.height; ++r) {
    reader.ReadRow(row);
    std::string rgb;
    for (std::int64_t x = 0; x < info.width; ++x) {
      if (info.kind == PixelKind::kIndexed) {
        const Rgb8 c = info.palette.at(row[static_cast<std::size_t>(x)]);
        rgb += {static_cast<char>(c.red), static_cast<char>(c.green), static_cast<char>(c.blue)};
      } else {
        rgb.append(reinterpret_cast<const char*>(row.data() + 3 * x), 3);
      }
    }
    rows.push_back(rgb);
  }
  if (info.bottomUp) std::reverse(rows.begin(), rows.end());
  std::string all;
  for (const auto& r : rows) all += r;
  return all;
}

std::string MagickPixels(const std::filesystem::path& file) {
  const std::string command = "convert '" + file.string() + "' -depth 8 rgb:- 2>/dev/null";
  std::string out;
  test::RunShell(command, out);
  return out;
}

TEST(BmpKinds, EveryKindReadsAsImageMagickReadsIt) {
  if (std::system("command -v convert >/dev/null") != 0)
    GTEST_SKIP() << "ImageMagick is not installed";
  const Kind kinds[] = {
      {"1-bit", 40, 1, 0},
      {"4-bit", 40, 4, 0},
      {"8-bit", 40, 8, 0},
      {"8-bit top-down", 40, 8, 0, true},
      {"RLE8", 40, 8, 1},
      {"RLE8 with a delta", 40, 8, 1, false, {0, 0, 0}, true},
      {"RLE4", 40, 4, 2},
      {"16-bit 555", 40, 16, 0},
      {"16-bit 565 bit fields", 40, 16, 3, false, {0xF800, 0x07E0, 0x001F}},
      {"24-bit", 40, 24, 0},
      {"24-bit top-down", 40, 24, 0, true},
      {"32-bit", 40, 32, 0},
      {"32-bit bit fields", 40, 32, 3, false, {0xFF0000, 0xFF00, 0xFF}},
      {"OS/2 1.x 8-bit", 12, 8, 0},
      {"OS/2 1.x 24-bit", 12, 24, 0},
      {"OS/2 2.x 4-bit", 64, 4, 0},
      {"52-byte 16-bit", 52, 16, 3, false, {0x7C00, 0x03E0, 0x001F}},
      {"56-byte 32-bit", 56, 32, 3, false, {0xFF0000, 0xFF00, 0xFF}},
      {"V4 8-bit", 108, 8, 0},
      {"V4 16-bit 565", 108, 16, 3, false, {0xF800, 0x07E0, 0x001F}},
      {"V5 24-bit", 124, 24, 0},
      {"V5 32-bit bit fields", 124, 32, 3, false, {0x00FF0000, 0x0000FF00, 0x000000FF}},
  };
  std::mt19937 rng(5);
  TempDir dir;
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    const int width = 13 + static_cast<int>(rng() % 20);
    const int height = 3 + static_cast<int>(rng() % 6);
    const std::string bytes = MakeBmp(k, width, height, rng);
    WriteFile(dir / "kind.bmp", bytes);
    const std::string theirs = MagickPixels(dir / "kind.bmp");
    ASSERT_EQ(theirs.size(), static_cast<std::size_t>(width * height * 3))
        << "ImageMagick did not read it";
    const std::string ours = OurPixels(bytes);
    std::size_t at = 0;
    while (at < ours.size() && at < theirs.size() && ours[at] == theirs[at]) ++at;
    EXPECT_EQ(at, theirs.size()) << "first difference at byte " << at << ": "
                                 << int(static_cast<std::uint8_t>(ours[at])) << " here, "
                                 << int(static_cast<std::uint8_t>(theirs[at])) << " in ImageMagick";
  }
}

}  // namespace
}  // namespace veldan::test
