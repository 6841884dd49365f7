// Uploads to the page against what becomes of them: kept, offered for conversion or
// refused, and the words the page shows.
#include "web/upload_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/graphics/driver_file.h"
#include "support/test_bmp.h"

namespace veldan {
namespace {

// Goes by the string's length, so zero bytes inside a file are kept.
std::vector<std::uint8_t> Bytes(const std::string& text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

// A whole 8-bit picture of 5 x 3 pixels, its rows filled to 8 bytes.
test::TestBmp SmallPicture() {
  test::TestBmp bmp = test::PictureBmp(5, 3);
  // With 54 bytes of headers, 1024 of palette and three rows of 8, the file is 1102 bytes, the
  // size the CUT.BMP case names.
  for (int y = 0; y < 3; ++y) bmp.rows.push_back(std::vector<std::uint8_t>(5, 7));
  return bmp;
}

// Sets the header's bit count alone; the rows handed over stay those of the 8-bit picture.
std::string WithBits(std::uint16_t bits) {
  test::TestBmp bmp = SmallPicture();
  bmp.headers.info.biBitCount = bits;
  return bmp.Bytes();
}

std::string TopDown() {
  test::TestBmp bmp = SmallPicture();
  // A negative height in a BMP header means the top row comes first; there are still three rows.
  bmp.headers.info.biHeight = -3;
  return bmp.Bytes();
}

// One upload and its verdict. Name and content both count: a BMP cut short is kept with a warning,
// an empty one is refused, and SVGA256.BGI is kept only with the driver's own contents.
struct UploadCase {
  const char* name;
  std::string bytes;
  UploadKind kind;
  std::string words;  // a part of what the page shows; empty: it shows nothing
};

TEST(UploadCheck, WhatBecomesOfEachKindOfFile) {
  const std::string whole = SmallPicture().Bytes();
  const std::string png = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR";
  const std::string map = "0 0 0\r\n255 128 7\r\n";
  // ODD.MAP gives its length, 6, because its text has a zero byte in the middle, where a plain
  // literal would end.
  const std::vector<UploadCase> cases = {
      {"DEPTH.BMP", whole, UploadKind::kKeep, ""},
      {"depth map.bmp", whole, UploadKind::kKeep, ""},
      {"CUT.BMP", whole.substr(0, whole.size() - 1), UploadKind::kKeep,
       "CUT.BMP is shorter than its header says (1101 bytes of 1102): the program stops with "
       "Runtime error 100 when it reads it."},
      {"BAD.BMP", whole.substr(0, 40), UploadKind::kKeep,
       "BAD.BMP is shorter than a BMP's headers (40 bytes of 54)"},
      {"photo.bmp", WithBits(24), UploadKind::kConvert,
       "photo.bmp has 24 bits per pixel: VELDAN reads 1, 4 and 8"},
      {"down.bmp", TopDown(), UploadKind::kConvert, "down.bmp stores its rows top-down:"},
      {"rose.png", png, UploadKind::kConvert,
       "rose.png is a PNG picture: VELDAN reads BMP files "
       "only."},
      {"cat.jpg", "\xFF\xD8\xFF\xE0\0\x10JFIF", UploadKind::kConvert, "cat.jpg is a JPEG picture"},
      {"anim.gif", "GIF89a\x01\0\x01\0", UploadKind::kConvert, "anim.gif is a GIF picture"},
      {"SVGA256.BGI", DriverFileContents(), UploadKind::kKeep, ""},
      {"svga256.bgi", DriverFileContents(), UploadKind::kKeep, ""},
      {"SVGA256.BGI", "a driver of another program", UploadKind::kRefuse,
       "SVGA256.BGI was not uploaded: it is not VELDAN's driver file"},
      {"warm.map", map, UploadKind::kKeep, ""},
      {"ODD.MAP", std::string("0 0\0 0", 6), UploadKind::kRefuse,
       "ODD.MAP was not uploaded: it is not a colour map"},
      {"notes.txt", "some notes", UploadKind::kRefuse,
       "notes.txt was not uploaded: VELDAN reads BMP pictures, colour maps (.MAP) and its driver "
       "file, and this is none of them."},
      {"EMPTY.BMP", "", UploadKind::kRefuse, "EMPTY.BMP was not uploaded"},
  };
  for (const UploadCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> bytes = Bytes(c.bytes);
    const UploadVerdict verdict = CheckUpload(c.name, bytes);
    EXPECT_EQ(verdict.kind, c.kind);
    // Silence needs a test of its own: searching for an empty string succeeds in any text, so an
    // unwanted message would pass below.
    if (c.words.empty()) {
      EXPECT_EQ(verdict.words, "");
    } else {
      EXPECT_NE(verdict.words.find(c.words), std::string::npos) << verdict.words;
    }
  }
}

// Every name the folder gets can be typed back at the program's prompts.
TEST(UploadNameFor, KeepsTypableDosNamesAndRenamesTheRest) {
  // A name that fits is kept, lower case too; a changed one comes out in capitals. In the eighth
  // case the bytes of the accented letters go, leaving t and mp, hence T.MP. Where nothing is left
  // before the dot, FILE stands in. Byte 7F is plain ASCII but a control character, so it goes as
  // well.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"TORUS.BMP", "TORUS.BMP"},
      {"torus.bmp", "torus.bmp"},
      {"hidden .bmp", "HIDDEN.BMP"},
      {"my depth.bmp", "MYDEPTH.BMP"},
      {"\xC3\xA9.BMP", "FILE.BMP"},                  // é.BMP fits 8.3 in bytes
      {"\xE6\x97\xA5\xE6\x9C\xAC.BMP", "FILE.BMP"},  // 日本.BMP
      {"caf\xC3\xA9.bmp", "CAF.BMP"},
      {"\xC3\xA9t\xC3\xA9.m\xC3\xA1p", "T.MP"},
      {"DEL\x7F.BMP", "DEL.BMP"},
  };
  for (const auto& [uploaded, expected] : cases) {
    SCOPED_TRACE(uploaded);
    // Different uploads may share a result, as the two that become FILE.BMP do, so the new name
    // alone does not tell files apart.
    EXPECT_EQ(UploadNameFor(uploaded), expected);
  }
}

}  // namespace
}  // namespace veldan
