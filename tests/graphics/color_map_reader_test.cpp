// The colour map text format, read from bytes.
#include "core/palette/color_map_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

namespace veldan {
namespace {

std::vector<ColorMapEntry> Read(const std::string& text) {
  return ReadColorMap(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

struct ReaderCase {
  const char* name;
  std::string text;
  std::vector<ColorMapEntry> entries;
};

class ColorMapReaderTest : public testing::TestWithParam<ReaderCase> {};

// The parser fed the bytes `piece` at a time, as a file's read-ahead gives them.
std::vector<ColorMapEntry> ReadInPieces(const std::string& text, std::size_t piece) {
  const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  ColorMapParser parser;
  for (std::size_t at = 0; at < bytes.size() && !parser.Complete(); at += piece) {
    parser.Feed(bytes.subspan(at, std::min(piece, bytes.size() - at)));
  }
  return parser.Finish();
}

TEST_P(ColorMapReaderTest, ReadsTheEntries) {
  const ReaderCase& c = GetParam();
  EXPECT_EQ(Read(c.text), c.entries) << c.name;
  // However the bytes are cut, the entries are the same.
  for (std::size_t piece : {1, 2, 3, 7}) EXPECT_EQ(ReadInPieces(c.text, piece), c.entries) << piece;
}

INSTANTIATE_TEST_SUITE_P(
    Format, ColorMapReaderTest,
    testing::Values(
        ReaderCase{"plain", "1 2 3\r\n40 50 60\r\n", {{1, 2, 3}, {40, 50, 60}}},
        ReaderCase{"empty file", "", {}}, ReaderCase{"hex and sign", "$FF 0 +7\r\n", {{255, 0, 7}}},
        ReaderCase{"lower-case hex", "$a0 $0b $1\r\n", {{160, 11, 1}}},
        ReaderCase{"tabs and many blanks", "\t 9\t\t8   7 \r\n", {{9, 8, 7}}},
        // The line ends between numbers are skipped; the rest of the line after
        // the third number is dropped with it.
        ReaderCase{"split over lines", "1 2\r\n3 4 5\r\n6 7 8\r\n", {{1, 2, 3}, {6, 7, 8}}},
        ReaderCase{"rest of line skipped", "1 2 3 99 99\r\n4 5 6\r\n", {{1, 2, 3}, {4, 5, 6}}},
        // After the last entry's line end one empty line is still "not ended":
        // that entry meets the end of the file and is all zeros.
        ReaderCase{"trailing empty line", "1 2 3\r\n\r\n", {{1, 2, 3}, {0, 0, 0}}},
        ReaderCase{"cut inside an entry", "1 2 3\r\n4 5", {{1, 2, 3}, {4, 5, 0}}},
        ReaderCase{"no line end at the end", "1 2 3", {{1, 2, 3}}},
        ReaderCase{"Ctrl-Z ends the file",
                   "1 2 3\r\n\x1A"
                   "4 5 6\r\n",
                   {{1, 2, 3}}},
        ReaderCase{"Ctrl-Z ends a number",
                   "1 2 3\r\n7 8\x1A"
                   "9 9 9\r\n",
                   {{1, 2, 3}, {7, 8, 0}}},
        // A lone LF ends a line too, so maps written on Linux read line by line.
        ReaderCase{
            "LF only ends a line", "1 2 3\n4 5 6\r\n7 8 9\r\n", {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}},
        ReaderCase{"LF only, rest of line skipped", "1 2 3 4\n5 6 7\n", {{1, 2, 3}, {5, 6, 7}}},
        ReaderCase{"CR without LF", "1 2 3\r4 5 6\r", {{1, 2, 3}, {4, 5, 6}}},
        ReaderCase{"control codes are blanks",
                   std::string("\0"
                               "1\x01"
                               "2\x1F"
                               "3\r\n",
                               8),
                   {{1, 2, 3}}},
        // Left to us: leading digits count, values clamp into 0..255.
        ReaderCase{"out of range clamps", "256 -1 99999999999999999999\r\n", {{255, 0, 255}}},
        ReaderCase{"not a number", "abc 12x $FG\r\n", {{0, 12, 15}}},
        ReaderCase{"sign alone and minus zero", "+ - -0\r\n", {{0, 0, 0}}},
        ReaderCase{"leading zeros", "007 0010 $00ff\r\n", {{7, 10, 255}}}),
    [](const testing::TestParamInfo<ReaderCase>& info) {
      std::string name;
      for (char c : std::string(info.param.name)) name += std::isalnum(c) ? c : '_';
      return name;
    });

TEST(ColorMapReader, TenLinesGiveTenEntries) {
  std::string text;
  for (int k = 0; k < 10; ++k) {
    text +=
        std::to_string(k) + " " + std::to_string(k + 100) + " " + std::to_string(k + 200) + "\r\n";
  }
  const std::vector<ColorMapEntry> entries = Read(text);
  ASSERT_EQ(entries.size(), 10u);
  for (int k = 0; k < 10; ++k) {
    EXPECT_EQ(entries[static_cast<std::size_t>(k)],
              (ColorMapEntry{static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(k + 100),
                             static_cast<std::uint8_t>(k + 200)}));
  }
}

TEST(ColorMapReader, LinesAfterThe256thAreNeverRead) {
  std::string text;
  for (int k = 0; k < 300; ++k) text += std::to_string(k % 256) + " 1 2\r\n";
  const std::vector<ColorMapEntry> entries = Read(text);
  ASSERT_EQ(entries.size(), kColorMapEntries);
  EXPECT_EQ(entries.back(), (ColorMapEntry{255, 1, 2}));
}

TEST(ColorMapReader, ParserTakesNoByteAfterTheMapIsComplete) {
  // After the 256th entry's third number, and after a Ctrl-Z: the rest stays unread.
  std::string full;
  for (int k = 0; k < 256; ++k) full += "1 2 3\r\n";
  const std::string ended =
      "1 2 3\r\n4 5\x1A"
      "6 7 8\r\n";
  const struct {
    std::string text;
    std::size_t used;
  } kCases[] = {{full + "9 9 9\r\n", full.size() - 2}, {ended, ended.find('\x1A') + 1}};
  for (const auto& c : kCases) {
    ColorMapParser parser;
    EXPECT_EQ(
        parser.Feed(std::span(reinterpret_cast<const std::uint8_t*>(c.text.data()), c.text.size())),
        c.used);
    EXPECT_TRUE(parser.Complete());
  }
}

TEST(ColorMapReader, HostileBytesGiveAtMost256Entries) {
  // Every byte value and long tokens, in one file: the reader stays in bounds and
  // gives at most 256 entries.
  std::string text;
  for (int round = 0; round < 40; ++round) {
    for (int b = 0; b < 256; ++b) {
      if (b != 26) text += static_cast<char>(b);
    }
    text += std::string(500, '9');
  }
  EXPECT_LE(Read(text).size(), kColorMapEntries);
}

}  // namespace
}  // namespace veldan
