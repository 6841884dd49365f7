// The format table: what a file's first bytes and a name's extension choose.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "image/image_format.h"
#include "render/unwritten_output.h"

namespace veldan {
namespace {

// Pairs the first bytes of a file with the name of the table row that should claim them. The list
// includes a lone 'B' and an empty head, so a probe has to compare lengths before it compares
// bytes.
struct ProbeCase {
  std::vector<std::uint8_t> head;
  const char* format;  // nullptr: no reader takes it
};

TEST(FormatTable, FirstBytesChooseTheReader) {
  const ProbeCase cases[] = {
      {{'B', 'M', 0, 0}, "BMP"},
      {{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, "PNG"},
      {{0xFF, 0xD8, 0xFF, 0xE0}, "JPEG"},
      {{'P', '5', '\n'}, "PBM"},  // Netpbm's kinds share one reader
      {{'P', '7', '\n'}, "PBM"},
      {{'G', 'I', 'F', '8', '9', 'a'}, nullptr},
      {{'B'}, nullptr},
      {{}, nullptr},
  };
  for (const ProbeCase& c : cases) {
    const ImageFormat* format = ProbedFormat(c.head);
    // The case with no reader ends here, because the checks below read through the pointer.
    if (c.format == nullptr) {
      EXPECT_EQ(format, nullptr) << (format != nullptr ? format->name : "");
      continue;
    }
    ASSERT_NE(format, nullptr) << c.format;
    EXPECT_EQ(format->name, c.format);
    EXPECT_NE(format->read, nullptr);
  }
}

TEST(FormatTable, NamesChooseTheWriterAndTheMessagesListTheRows) {
  const std::pair<const char*, const char*> written[] = {
      {"bmp", "BMP"},   {"png", "PNG"},   {"ppm", "PPM"},   {"pnm", "PPM"},   {"pgm", "PGM"},
      {"jpg", nullptr}, {"gif", nullptr}, {"pam", nullptr}, {"BMP", nullptr}, {"", nullptr},
  };
  for (const auto& [name, format] : written) {
    // A null on either side turns into "none", so a missing row and an expected absence compare as
    // equal strings. The lookup is by exact case: "bmp" finds a row and "BMP" does not.
    const ImageFormat* row = WrittenFormat(name);
    EXPECT_EQ(row == nullptr ? "none" : std::string(row->name), format == nullptr ? "none" : format)
        << name;
  }
  EXPECT_EQ(DefaultOutputFormat().Extension(), ".png");
  EXPECT_TRUE(WrittenFormat("bmp")->bottomUp);
  // Only a dot in the last part of the path counts, and only the last such dot: "in/Deep.Map.JPEG"
  // gives "jpeg", while the dot in "in.dir/plain" belongs to the folder.
  EXPECT_EQ(LowerExtension("in/Deep.Map.JPEG"), "jpeg");
  EXPECT_EQ(LowerExtension("in.dir/plain"), "");
  // "pnm" also chooses the PPM writer, yet it is not listed here or in the messages below.
  EXPECT_EQ(WrittenFormatNames(), (std::vector<std::string>{"bmp", "png", "ppm", "pgm"}));
  EXPECT_EQ(ReadFormatList(), "BMP, PNG, JPEG, PBM/PPM/PGM/PAM");
  EXPECT_EQ(UnwrittenOutput("x.TIFF"), "TIFF output is not written: use .png, .bmp, .ppm or .pgm");
  EXPECT_EQ(UnwrittenOutput("x.gif"),
            "GIF output is made by --animate: for a still picture use .png, .bmp, .ppm or .pgm");
  EXPECT_EQ(UnwrittenOutput("-"),
            "-o - writes standard output: give --format png, bmp, ppm or pgm");

  // One row for each extension, or a name would open and write by two rows.
  std::set<std::string_view> seen;
  // insert().second is false for an extension already seen, in this row or an earlier one, and the
  // failure prints that extension.
  for (const ImageFormat& format : ImageFormats()) {
    ASSERT_FALSE(format.extensions.empty()) << format.name;
    for (std::string_view e : format.extensions) EXPECT_TRUE(seen.insert(e).second) << e;
  }
}

}  // namespace
}  // namespace veldan
