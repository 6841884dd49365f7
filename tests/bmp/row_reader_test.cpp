#include "core/bmp/row_reader.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "pc/program_exit.h"
#include "support/byte_file_probe.h"
#include "support/veldan_run.h"

namespace veldan {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kUntouched = 0xEE;  // what RowBuffer held before the read

// A file holding `bytes` (the rows from their start), opened for reading.
class RowFile {
 public:
  explicit RowFile(const Bytes& bytes) {
    test::WriteFile(dir_ / "ROWS.BMP", std::string(bytes.begin(), bytes.end()));
    file = ByteFile::OpenRead((dir_ / "ROWS.BMP").string());
  }
  test::TempDir dir_;
  ByteFile file;
};

BmpInfoHeader Info(std::int32_t width, std::uint16_t bitCount, std::int32_t compression) {
  BmpInfoHeader info;
  info.biSize = 40;
  info.biWidth = width;
  info.biHeight = 1;
  info.biBitCount = bitCount;
  info.biCompression = compression;
  return info;
}

RowBuffer FreshRow() {
  RowBuffer row;
  row.fill(kUntouched);
  return row;
}

Bytes Prefix(const RowBuffer& row, std::size_t count) {
  return Bytes(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(count));
}

struct RleCase {
  const char* what;
  std::int32_t width;
  Bytes file;
  Bytes row;              // RowBuffer from 0; the entry after it must be untouched
  std::int64_t position;  // where the row's data ended
  RlePair pair;           // the last pair read
};

TEST(ReadBmpRow, Rle8RowsDecodePairByPairWithTheirStopRules) {
  const RleCase cases[] = {
      {"encoded and absolute runs; the value past the width still lands",
       4,
       {2, 7, 0, 3, 1, 2, 3, 99, 0, 0, 1, 42},
       {7, 7, 1, 2, 3},
       10,
       {0, 0}},
      {"a row that reaches its width stops at the end-of-row pair after it",
       4,
       {3, 9, 1, 5, 0, 0, 1, 1},
       {9, 9, 9, 5},
       6,
       {0, 0}},
      {"(0, 2) is an absolute run of two bytes, not a jump",
       2,
       {0, 2, 10, 20, 0, 0, 1, 1},
       {10, 20},
       6,
       {0, 0}},
      {"(0, 1) is an absolute run of one byte and a dropped pad",
       1,
       {0, 1, 5, 99, 0, 0, 1, 1},
       {5},
       6,
       {0, 0}},
      {"reaching the width drops the pair already read",
       3,
       {3, 4, 1, 8, 1, 9},
       {4, 4, 4},
       4,
       {1, 8}},
      {"a pair read as the file's last two bytes is never applied",
       8,
       {2, 1, 2, 2},
       {1, 1},
       4,
       {2, 2}},
      {"a run past the width does not stop the row; only equality does",
       2,
       {3, 6, 1, 7, 0, 0, 1, 1},
       {6, 6, 6, 7},
       6,
       {0, 0}},
      {"a leading end-of-row pair stores nothing and the row goes on",
       4,
       {0, 0, 2, 3, 2, 4, 0, 0, 1, 1},
       {3, 3, 4, 4},
       8,
       {0, 0}},
      {"an even absolute run has no pad byte",
       6,
       {0, 4, 1, 2, 3, 4, 2, 5, 0, 0, 1, 1},
       {1, 2, 3, 4, 5, 5},
       10,
       {0, 0}},
      {"width beyond 16 bits is taken as its low 16 bits",
       65536 + 3,
       {3, 4, 1, 8, 1, 9},
       {4, 4, 4},
       4,
       {1, 8}},
  };
  for (const RleCase& c : cases) {
    RowFile in(c.file);
    RowBuffer row = FreshRow();
    RlePair pair{77, 77};
    const std::span<std::uint8_t> filled = ReadBmpRow(in.file, Info(c.width, 8, 1), row, pair);
    EXPECT_EQ(filled.data(), row.data()) << c.what;
    EXPECT_EQ(filled.size(), c.row.size()) << c.what;
    EXPECT_EQ(Prefix(row, c.row.size()), c.row) << c.what;
    EXPECT_EQ(row[c.row.size()], kUntouched) << c.what;
    EXPECT_EQ(test::PositionOf(in.file), c.position) << c.what;
    EXPECT_EQ(pair.count, c.pair.count) << c.what;
    EXPECT_EQ(pair.value, c.pair.value) << c.what;
  }
}

TEST(ReadBmpRow, Rle8RowsFollowEachOtherInAFile) {
  // Two rows of width 3 with an extra end-of-row pair between them, then the end
  // of the bitmap.
  RowFile in({2, 1, 0, 1, 9, 0, 0, 0, 0, 0, 3, 2, 0, 0, 0, 1});
  RowBuffer row = FreshRow();
  RlePair pair;
  const BmpInfoHeader info = Info(3, 8, 1);
  ReadBmpRow(in.file, info, row, pair);
  EXPECT_EQ(Prefix(row, 4), (Bytes{1, 1, 9, kUntouched}));
  EXPECT_EQ(test::PositionOf(in.file), 8);  // the pad byte and the end-of-row pair consumed
  // The next row begins with the extra (0, 0): it stores nothing and the row goes on.
  ReadBmpRow(in.file, info, row, pair);
  EXPECT_EQ(Prefix(row, 4), (Bytes{2, 2, 2, kUntouched}));
  EXPECT_EQ(test::PositionOf(in.file), 14);
  // A third row: the end-of-bitmap pair is an absolute run whose byte is missing.
  EXPECT_THROW(ReadBmpRow(in.file, info, row, pair), ProgramExit);
}

TEST(ReadBmpRow, Rle8RowsAcrossTheEndOfTheReadAheadDecodeAsAnyOther) {
  // The file is read ahead 64 KiB at a time. Rows of each shape are put after a
  // first row that shifts them by every even amount (RLE8 rows have even lengths),
  // so that the read-ahead's end falls at each place in some row: in a pair, in an
  // absolute run, in its pad byte.
  struct Shape {
    const char* what;
    std::int32_t width;
    Bytes data;  // one row, its end-of-row pair included
    Bytes row;
  };
  Bytes ramp;
  for (int i = 1; i <= 254; ++i) ramp.push_back(static_cast<std::uint8_t>(i));
  Bytes longRow = {1, 9, 0, 254};
  longRow.insert(longRow.end(), ramp.begin(), ramp.end());
  longRow.insert(longRow.end(), {0, 0});
  Bytes longPixels = {9};
  longPixels.insert(longPixels.end(), ramp.begin(), ramp.end());
  const Shape kShapes[] = {
      {"runs and an odd absolute run",
       7,
       {2, 4, 0, 3, 7, 8, 9, 0, 2, 5, 0, 0},
       {4, 4, 7, 8, 9, 5, 5}},
      {"a long absolute run", 255, longRow, longPixels},
  };
  for (const Shape& shape : kShapes) {
    for (std::size_t shift = 0; shift < shape.data.size() / 2; ++shift) {
      SCOPED_TRACE(std::string(shape.what) + ", shifted by " + std::to_string(2 * shift + 4));
      Bytes file;
      for (std::size_t i = 0; i <= shift; ++i) file.insert(file.end(), {1, 6});
      file.insert(file.end(), {0, 0});
      const std::size_t rows = (65536 + 2 * shape.data.size()) / shape.data.size();
      for (std::size_t i = 0; i < rows; ++i) {
        file.insert(file.end(), shape.data.begin(), shape.data.end());
      }
      RowFile in(file);
      RlePair pair;
      const BmpInfoHeader info = Info(shape.width, 8, 1);
      RowBuffer row = FreshRow();
      ReadBmpRow(in.file, info, row, pair);
      for (std::size_t i = 0; i < rows; ++i) {
        row = FreshRow();
        const std::span<std::uint8_t> filled = ReadBmpRow(in.file, info, row, pair);
        ASSERT_EQ(Bytes(filled.begin(), filled.end()), shape.row) << "row " << i;
      }
      // Asked for only now: finding the position moves the read-ahead.
      EXPECT_EQ(test::PositionOf(in.file), static_cast<std::int64_t>(file.size()));
    }
  }
}

TEST(ReadBmpRow, Rle8RunsBeyondRowBufferAreConsumedButNotStored) {
  Bytes file;
  for (int i = 0; i < 8; ++i) file.insert(file.end(), {255, 1});  // 2040 pixels
  file.insert(file.end(), {20, 2});                               // 8 kept, 12 dropped
  file.insert(file.end(), {0, 5, 3, 3, 3, 3, 3, 0});              // all beyond: dropped
  file.insert(file.end(), {255, 4, 255, 4, 255, 4});              // far beyond
  file.insert(file.end(), {0, 0, 1, 1});
  RowFile in(file);
  RowBuffer row = FreshRow();
  RlePair pair;
  // What the row gave beyond the buffer is not part of what was filled.
  EXPECT_EQ(ReadBmpRow(in.file, Info(30000, 8, 1), row, pair).size(), kRowBufferSize);
  EXPECT_EQ(row[2039], 1);
  for (std::size_t i = 2040; i < kRowBufferSize; ++i) EXPECT_EQ(row[i], 2) << i;
  EXPECT_EQ(test::PositionOf(in.file), static_cast<std::int64_t>(file.size()) - 2);
}

TEST(ReadBmpRow, Rle8AbsoluteRunStraddlingTheEndOfRowBuffer) {
  Bytes file;
  for (int i = 0; i < 8; ++i) file.insert(file.end(), {255, 1});  // 2040 pixels
  file.insert(file.end(), {5, 2});                                // 2045
  file.insert(file.end(), {0, 5, 10, 11, 12, 13, 14, 0, 0, 0, 1, 1});
  RowFile in(file);
  RowBuffer row = FreshRow();
  RlePair pair;
  ReadBmpRow(in.file, Info(2050, 8, 1), row, pair);
  EXPECT_EQ(row[2044], 2);
  EXPECT_EQ(row[2045], 10);
  EXPECT_EQ(row[2046], 11);
  EXPECT_EQ(row[2047], 12);
  EXPECT_EQ(test::PositionOf(in.file), static_cast<std::int64_t>(file.size()) - 2);
}

TEST(ReadBmpRow, Rle8AtTheEndOfTheFileLeavesTheRowAsItWas) {
  RowFile in({});
  RowBuffer row = FreshRow();
  // A pair left over from another file: an absolute run would read past the end.
  RlePair pair{0, 9};
  EXPECT_TRUE(ReadBmpRow(in.file, Info(4, 8, 1), row, pair).empty());
  EXPECT_EQ(row, FreshRow());
  EXPECT_EQ(test::PositionOf(in.file), 0);
  EXPECT_EQ(pair.count, 0);
  EXPECT_EQ(pair.value, 9);
}

TEST(ReadBmpRow, Rle8CutShortIsAShortRead) {
  const Bytes files[] = {
      {0, 6, 1, 2, 3},  // absolute run past the end
      {2, 1, 5},        // a pair of which one byte is left
      {0, 3, 1, 2, 3},  // the pad byte of an odd run missing
  };
  for (const Bytes& bytes : files) {
    RowFile in(bytes);
    RowBuffer row = FreshRow();
    RlePair pair;
    int code = -1;
    try {
      ReadBmpRow(in.file, Info(16, 8, 1), row, pair);
    } catch (const ProgramExit& exit) {
      code = exit.code;
    }
    EXPECT_EQ(code, dos_error::kReadPastEnd) << bytes.size() << " bytes";
  }
}

struct UncompressedCase {
  std::int32_t width;
  std::uint16_t bitCount;
  std::int64_t consumed;  // bytes read from the file for one row
  std::size_t kept;       // bytes that land in RowBuffer
};

TEST(ReadBmpRow, UncompressedRowLengthsByBitCount) {
  const UncompressedCase cases[] = {
      {5, 8, 8, 8},
      {640, 8, 640, 640},
      {641, 8, 644, 644},
      {5, 4, 4, 4},
      {9, 4, 8, 8},
      {5, 1, 4, 4},
      {32, 1, 4, 4},
      {33, 1, 8, 8},
      {2048, 8, 2048, 2048},
      {4096, 4, 2048, 2048},
      {16384, 1, 2048, 2048},
      // Bit counts the reader does not know read nothing.
      {100, 24, 0, 0},
      {100, 2, 0, 0},
      {100, 0, 0, 0},
      {100, 16, 0, 0},
      {100, 32, 0, 0},
      {100, 255, 0, 0},
      // Widths of no pixels read nothing; the width is a 16-bit number.
      {0, 8, 0, 0},
      {-5, 8, 0, 0},
      {65536 + 5, 8, 8, 8},
      {40000, 8, 0, 0},
      // Rows wider than RowBuffer keep their first 2048 bytes and skip the rest.
      {2049, 8, 2052, 2048},
      {5000, 8, 5000, 2048},
      {4097, 4, 2052, 2048},
      {32767, 1, 4096, 2048},
  };
  for (const UncompressedCase& c : cases) {
    Bytes file(static_cast<std::size_t>(c.consumed) + 16);
    for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<std::uint8_t>(i % 199);
    RowFile in(file);
    RowBuffer row = FreshRow();
    RlePair pair{3, 4};
    const std::span<std::uint8_t> filled =
        ReadBmpRow(in.file, Info(c.width, c.bitCount, 0), row, pair);
    const std::string what =
        "width " + std::to_string(c.width) + ", " + std::to_string(c.bitCount) + " bits";
    EXPECT_EQ(filled.data(), row.data()) << what;
    EXPECT_EQ(filled.size(), c.kept) << what;
    EXPECT_EQ(test::PositionOf(in.file), c.consumed) << what;
    EXPECT_EQ(Prefix(row, c.kept), Bytes(file.begin(), file.begin() + c.kept)) << what;
    if (c.kept < kRowBufferSize) {
      EXPECT_EQ(row[c.kept], kUntouched) << what;
    }
    EXPECT_EQ(pair.count, 3) << what;  // only RLE8 touches the pair
  }
}

TEST(ReadBmpRow, UncompressedRowCutShortIsAShortRead) {
  RowFile in({1, 2, 3, 4, 5});
  RowBuffer row = FreshRow();
  RlePair pair;
  int code = -1;
  try {
    ReadBmpRow(in.file, Info(5, 8, 0), row, pair);
  } catch (const ProgramExit& exit) {
    code = exit.code;
  }
  EXPECT_EQ(code, dos_error::kReadPastEnd);
}

TEST(ReadBmpRow, UnknownCompressionEndsWithAMessageNamingFileAndValue) {
  struct Case {
    std::int32_t compression;
    std::string shown;
  };
  const Case cases[] = {{2, "2"}, {3, "3"}, {-1, "-1"}, {65538, "65538"}, {1000000, "1000000"}};
  for (const Case& c : cases) {
    RowFile in({1, 2, 3, 4, 5, 6, 7, 8});
    RowBuffer row = FreshRow();
    RlePair pair;
    try {
      ReadBmpRow(in.file, Info(4, 8, c.compression), row, pair);
      ADD_FAILURE() << "compression " << c.compression << " was read";
    } catch (const ProgramExit& exit) {
      EXPECT_NE(exit.code, 0);
      EXPECT_NE(exit.message.find("ROWS.BMP"), std::string::npos) << exit.message;
      EXPECT_NE(exit.message.find("compression " + c.shown), std::string::npos) << exit.message;
    }
    EXPECT_EQ(test::PositionOf(in.file), 0);
    EXPECT_EQ(row, FreshRow());
  }
}

TEST(ReadBmpRow, CompressionIsTakenAsA16BitNumber) {
  // 65536 is 0 in 16 bits: an uncompressed row.
  RowFile in({1, 2, 3, 4, 5, 6, 7, 8});
  RowBuffer row = FreshRow();
  RlePair pair;
  ReadBmpRow(in.file, Info(4, 8, 65536), row, pair);
  EXPECT_EQ(Prefix(row, 4), (Bytes{1, 2, 3, 4}));
  EXPECT_EQ(test::PositionOf(in.file), 4);
}

}  // namespace
}  // namespace veldan
