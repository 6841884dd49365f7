// Our RLE8 encoder: the bytes of a few rows by hand, the form of every pair, and
// rows of every kind of run decoded back exactly by the program's row reader.
#include "core/bmp/rle8_encoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/bmp/row_reader.h"
#include "core/file/byte_file.h"
#include "core/random.h"
#include "support/byte_file_probe.h"
#include "support/veldan_run.h"

namespace veldan::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Encode(const Bytes& row) {
  Bytes out;
  EncodeRle8Row(row, out);
  return out;
}

Bytes Repeat(std::size_t n, std::uint8_t value) {
  return Bytes(n, value);
}
Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}
// 0, 1, 0, 1, ...: no two neighbours equal.
Bytes Alternating(std::size_t n) {
  Bytes row(n);
  for (std::size_t i = 0; i < n; ++i) row[i] = static_cast<std::uint8_t>(i % 2);
  return row;
}
// n distinct-looking bytes with no run in them.
Bytes Distinct(std::size_t n, std::uint8_t from) {
  Bytes row(n);
  for (std::size_t i = 0; i < n; ++i) row[i] = static_cast<std::uint8_t>(from + 7 * i);
  return row;
}

TEST(EncodeRle8Row, SmallRowsGiveTheseBytes) {
  struct Case {
    const char* what;
    Bytes row;
    Bytes encoded;
  };
  const Case cases[] = {
      {"one pixel", {5}, {1, 5, 0, 0}},
      {"two different", {1, 2}, {1, 1, 1, 2, 0, 0}},
      {"two equal", {4, 4}, {2, 4, 0, 0}},
      {"a run and a single", {9, 9, 9, 5}, {3, 9, 1, 5, 0, 0}},
      {"odd absolute run with its pad byte", {1, 2, 3}, {0, 3, 1, 2, 3, 0, 0, 0}},
      {"even absolute run", {1, 2, 3, 4}, {0, 4, 1, 2, 3, 4, 0, 0}},
      {"a pair of equal bytes inside an absolute run", {7, 7, 1, 2}, {0, 4, 7, 7, 1, 2, 0, 0}},
      {"absolute run, then a run", {1, 2, 3, 8, 8, 8, 8}, {0, 3, 1, 2, 3, 0, 4, 8, 0, 0}},
      {"two singles before a run", {1, 2, 6, 6, 6}, {1, 1, 1, 2, 3, 6, 0, 0}},
      {"a run of 255", Repeat(255, 3), {255, 3, 0, 0}},
      {"a run of 256 splits", Repeat(256, 3), {255, 3, 1, 3, 0, 0}},
      {"a run of 600", Repeat(600, 0), {255, 0, 255, 0, 90, 0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(Encode(c.row), c.encoded) << c.what;
}

// The pairs of one encoded row, checked for the form every decoder takes.
void ExpectWellFormed(const Bytes& encoded, std::size_t width) {
  std::size_t i = 0;
  std::size_t pixels = 0;
  for (;;) {
    ASSERT_LT(i + 1, encoded.size()) << "row not ended";
    const std::uint8_t count = encoded[i];
    const std::uint8_t value = encoded[i + 1];
    i += 2;
    if (count == 0 && value == 0) break;
    if (count == 0) {
      ASSERT_GE(value, 3) << "absolute run of " << int(value) << " at byte " << i - 2;
      i += value + (value % 2);
      pixels += value;
    } else {
      pixels += count;
    }
    ASSERT_LE(pixels, width) << "a run reaches past the row";
  }
  EXPECT_EQ(pixels, width);
  EXPECT_EQ(i, encoded.size()) << "bytes after the end-of-row pair";
}

// The rows (bottom first) as a file of RLE8 data read back row by row through
// ReadBmpRow, each row starting where the one before ended.
std::vector<Bytes> RoundTrip(const std::vector<Bytes>& rows, std::int32_t width) {
  Bytes data;
  for (const Bytes& row : rows) EncodeRle8Row(row, data);
  EndRle8Bitmap(data);
  EXPECT_EQ(data[data.size() - 2], 0);
  EXPECT_EQ(data.back(), 1);
  TempDir dir;
  WriteFile(dir / "RLE.BMP", std::string(data.begin(), data.end()));
  ByteFile file = ByteFile::OpenRead((dir / "RLE.BMP").string());
  BmpInfoHeader info;
  info.biWidth = width;
  info.biHeight = static_cast<std::int32_t>(rows.size());
  info.biBitCount = 8;
  info.biCompression = 1;
  RowBuffer buffer{};
  RlePair pair;
  std::vector<Bytes> decoded;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    buffer.fill(0xEE);
    ReadBmpRow(file, info, buffer, pair);
    decoded.emplace_back(buffer.begin(), buffer.begin() + width);
    if (static_cast<std::size_t>(width) < buffer.size()) {
      EXPECT_EQ(buffer[static_cast<std::size_t>(width)], 0xEE) << "row " << r << " ran over";
    }
  }
  // Only the end-of-bitmap pair is left.
  EXPECT_EQ(test::PositionOf(file), static_cast<std::int64_t>(data.size()) - 2);
  return decoded;
}

TEST(EncodeRle8Row, EveryKindOfRowDecodesBackExactly) {
  struct Case {
    const char* what;
    Bytes row;
  };
  const Case cases[] = {
      {"width 1", {200}},
      {"runs of 1 and 2", {1, 2, 2, 3, 4, 4, 5}},
      {"runs of 255, 256 and more", Concat({Repeat(255, 1), Repeat(256, 2), Repeat(700, 3)})},
      {"alternating bytes", Alternating(640)},
      {"odd absolute runs", Concat({Distinct(3, 10), Repeat(4, 9), Distinct(5, 20), Repeat(3, 9),
                                    Distinct(255, 1), Repeat(3, 8), Distinct(257, 2)})},
      {"a long absolute run split at 255", Distinct(1000, 5)},
      {"pairs of equal bytes, never three",
       Concat({Repeat(2, 1), Repeat(2, 2), Repeat(2, 1), Repeat(2, 3), Repeat(1, 4)})},
      {"zeros that look like end-of-row pairs",
       Concat({Repeat(1, 0), Distinct(4, 0), Repeat(2, 0), Distinct(3, 1), Repeat(1, 0)})},
      {"the widest row", Alternating(2048)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto width = static_cast<std::int32_t>(c.row.size());
    ExpectWellFormed(Encode(c.row), c.row.size());
    // Three rows, so that a row that takes too much or too little shows in the next.
    const std::vector<Bytes> rows = {c.row, Alternating(c.row.size()), c.row};
    EXPECT_EQ(RoundTrip(rows, width), rows);
  }
}

TEST(EncodeRle8Row, RandomRowsOfMixedRunsDecodeBackExactly) {
  Random random;
  random.Seed(7);
  for (int trial = 0; trial < 40; ++trial) {
    const auto width = static_cast<std::int32_t>(1 + random.Next(900));
    std::vector<Bytes> rows;
    for (int r = 0; r < 6; ++r) {
      Bytes row;
      while (row.size() < static_cast<std::size_t>(width)) {
        // Runs of 1..3 often, sometimes long ones, from a few values so that
        // neighbouring runs sometimes share a value.
        const std::uint32_t kind = random.Next(10);
        const std::size_t run = kind < 7 ? 1 + random.Next(3) : 1 + random.Next(400);
        const auto value = static_cast<std::uint8_t>(random.Next(4) * 60);
        for (std::size_t i = 0; i < run && row.size() < static_cast<std::size_t>(width); ++i) {
          row.push_back(value);
        }
      }
      ExpectWellFormed(Encode(row), row.size());
      rows.push_back(row);
    }
    ASSERT_EQ(RoundTrip(rows, width), rows) << "trial " << trial;
  }
}

// A picture whose data is several times the file's 64 KiB read-ahead: pairs and
// absolute runs fall across every refill at some offset or other, where the
// decoder hands over between the bytes it has and the careful path that reads more.
TEST(EncodeRle8Row, RowsAcrossTheReadAheadDecodeBackExactly) {
  Random random;
  random.Seed(11);
  const std::int32_t width = 2048;
  std::vector<Bytes> rows;
  std::size_t encoded = 0;
  for (int r = 0; r < 320; ++r) {
    Bytes row;
    while (row.size() < static_cast<std::size_t>(width)) {
      // Single pixels, short absolute stretches (odd and even) and long runs.
      const std::uint32_t kind = random.Next(16);
      const std::size_t run = kind < 10 ? 1 : kind < 15 ? 3 + random.Next(6) : 20 + random.Next(60);
      for (std::size_t i = 0; i < run && row.size() < static_cast<std::size_t>(width); ++i) {
        row.push_back(static_cast<std::uint8_t>(kind < 15 ? random.Next(256) : kind * 13));
      }
    }
    encoded += Encode(row).size();
    rows.push_back(row);
  }
  ASSERT_GT(encoded, std::size_t{4} << 16) << "the picture must span several read-aheads";
  EXPECT_EQ(RoundTrip(rows, width), rows);
}

}  // namespace
}  // namespace veldan::test
