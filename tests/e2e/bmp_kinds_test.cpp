// BMP files of the kinds other programs write, through D and H end to end: every
// file the program reads is shown pixel for pixel in the colours ImageMagick
// decodes, every output of H opens in ImageMagick as an 8-bit picture of the
// depth map's size, and every other file is refused with its message and the menu.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/headless/png_snapshot.h"
#include "support/shell.h"
#include "support/test_bmp.h"
#include "support/veldan_run.h"

namespace veldan::test {
namespace {

struct Rgb {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bytes;  // red, green, blue; top row first
};

Rgb ReadPng(const std::filesystem::path& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  Rgb out;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    ADD_FAILURE() << "cannot read " << path;
    return out;
  }
  image.format = PNG_FORMAT_RGB;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.bytes.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, out.bytes.data(), 0, nullptr) == 0) {
    ADD_FAILURE() << "cannot decode " << path;
  }
  png_image_free(&image);
  return out;
}

// Standard output of a shell command, and whether it succeeded.
bool Shell(const std::string& command, std::string& output) {
  return test::RunShell(command, output);
}

bool HaveImageMagick() {
  std::string ignored;
  return Shell("convert -version >/dev/null 2>&1 && identify -version >/dev/null 2>&1", ignored);
}

// ImageMagick's decoding of `path`, or an empty picture with a failure when it
// refuses the file or warns about it.
Rgb ImageMagickPixels(const std::filesystem::path& path) {
  Rgb out;
  std::string size;
  if (!Shell("identify -format '%w %h' '" + path.string() + "' 2>&1", size) ||
      std::sscanf(size.c_str(), "%d %d", &out.width, &out.height) != 2) {
    ADD_FAILURE() << "ImageMagick cannot read " << path << ": " << size;
    return out;
  }
  std::string warnings;
  Shell("convert '" + path.string() + "' -depth 8 rgb:/dev/null 2>&1", warnings);
  EXPECT_EQ(warnings, "") << path;
  std::string bytes;
  EXPECT_TRUE(Shell("convert '" + path.string() + "' -depth 8 rgb:- 2>/dev/null", bytes)) << path;
  out.bytes.assign(bytes.begin(), bytes.end());
  EXPECT_EQ(out.bytes.size(), 3u * static_cast<std::size_t>(out.width * out.height)) << path;
  return out;
}

// A picture of `bits` bits per pixel whose pixels step through the first
// `entries` entries of its table; a table shorter than the bit count allows ends
// where the rows begin.
TestBmp Indexed(int width, int height, std::uint16_t bits, int entries = -1) {
  TestBmp bmp = PictureBmp(width, height, bits);
  if (entries >= 0) {
    bmp.table.resize(static_cast<std::size_t>(entries));
    bmp.headers.file.bfOffBits = 54 + 4 * entries;
  }
  const int colours = static_cast<int>(bmp.table.size());
  bmp.headers.info.biClrUsed = colours;  // as other programs write it
  for (int y = 0; y < height; ++y) {
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) {
      row[static_cast<std::size_t>(x)] =
          static_cast<std::uint8_t>((x * 5 + y * 3 + x / 7) % colours);
    }
    bmp.rows.push_back(std::move(row));
  }
  bmp.packRows = bits < 8;
  bmp.fitFileSize = true;
  return bmp;
}

// The same picture with an info header of `size` bytes, the table after it.
TestBmp WithInfoHeader(TestBmp bmp, int size) {
  const int entries = static_cast<int>(bmp.table.size());
  bmp.headers.info.biSize = size;
  bmp.infoHeaderBytes = static_cast<std::size_t>(size);
  bmp.headers.file.bfOffBits = 14 + size + 4 * entries;
  return bmp;
}

struct Readable {
  std::string name;
  TestBmp bmp;
};

std::vector<Readable> ReadableFiles() {
  std::vector<Readable> files;
  const int widths[] = {1, 2, 3, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 127};
  for (const std::uint16_t bits : {1, 4, 8}) {
    for (int w : widths) {
      // B1W33.BMP: 1 bit per pixel, 33 pixels wide.
      char name[16];
      std::snprintf(name, sizeof name, "B%dW%d.BMP", bits, w);
      files.push_back({name, Indexed(w, 3, bits)});
    }
  }
  files.push_back({"SHORT8.BMP", Indexed(33, 4, 8, 252)});  // rows at 1062
  files.push_back({"SHORT4.BMP", Indexed(17, 4, 4, 10)});
  files.push_back({"SHORT1.BMP", Indexed(9, 4, 1, 1)});
  files.push_back({"V4.BMP", WithInfoHeader(Indexed(33, 5, 8), 108)});
  files.push_back({"V5.BMP", WithInfoHeader(Indexed(31, 5, 8), 124)});
  files.push_back({"V5FOUR.BMP", WithInfoHeader(Indexed(127, 3, 4), 124)});
  files.push_back({"INFO52.BMP", WithInfoHeader(Indexed(20, 4, 8), 52)});
  // OS/2 2.x headers: ImageMagick takes those shorter than 36 bytes for damaged
  // ones and reads the table after a 64-byte one as 3-byte entries, so the sizes
  // compared here are 36 and 60.
  files.push_back({"OS2SHORT.BMP", WithInfoHeader(Indexed(17, 5, 8), 36)});
  files.push_back({"OS2LONG.BMP", WithInfoHeader(Indexed(17, 5, 4), 60)});
  TestBmp rle = Indexed(33, 6, 8);
  rle.headers.info.biCompression = 1;
  files.push_back({"RLE8.BMP", rle});
  return files;
}

struct Refused {
  std::string name;
  std::function<void(TestBmp&)> change;
  std::string what;  // the first line of the refusal, after the file's name
};

std::vector<Refused> RefusedFiles() {
  auto bits = [](std::uint16_t count) {
    return [count](TestBmp& b) { b.headers.info.biBitCount = count; };
  };
  return {
      {"TOPDOWN.BMP", [](TestBmp& b) { b.headers.info.biHeight = -4; },
       "stores its rows top-down."},
      {"B16.BMP", bits(16), "has 16 bits per pixel."},
      {"B24.BMP", bits(24), "has 24 bits per pixel."},
      {"B32.BMP", bits(32), "has 32 bits per pixel."},
      {"B2.BMP", bits(2), "has 2 bits per pixel."},
      {"B0.BMP", bits(0), "has 0 bits per pixel."},
      {"OS2OLD.BMP",
       [](TestBmp& b) {
         b.headers.info.biSize = 12;
         b.infoHeaderBytes = 12;
       },
       "has an OS/2 1.x header."},
      {"RLE4.BMP", [](TestBmp& b) { b.headers.info.biCompression = 2; },
       "has compression 2 (RLE4)."},
      {"W0.BMP", [](TestBmp& b) { b.headers.info.biWidth = 0; }, "is 0 x 4 pixels."},
      {"WIDE.BMP", [](TestBmp& b) { b.headers.info.biWidth = 4000000; }, "is 4000000 x 4 pixels."},
  };
}

class BmpKindsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveImageMagick()) GTEST_SKIP() << "ImageMagick (convert, identify) is not installed";
    WriteDriverFile(dir.path());
    Put("TORUS.BMP", Indexed(60, 10, 8));
    Put("PT1.BMP", Indexed(40, 7, 8));
  }
  void Put(const std::string& name, const TestBmp& bmp) { WriteFile(dir / name, bmp.Bytes()); }
  // D with the file as input, mode 2 (640 x 480), O, then out of the loop and Q:
  // the second snapshot shows the picture in its own colours.
  Rgb Displayed(const std::string& name) {
    std::filesystem::remove_all(dir / "shots");
    RunOptions options;
    options.env["VELDAN_SNAPSHOTS"] = (dir / "shots").string();
    const RunResult run = RunVeldan(dir.path(), " CI" + name + "\nDI2OxQ", options);
    EXPECT_EQ(run.exitStatus, 0) << name << run.stderrText;
    return ReadPng(dir / "shots" / "0002.png");
  }
  // H with `depth` as input and `pattern` as pattern, mode 2; the output's bytes.
  std::string Hidden(const std::string& depth, const std::string& pattern) {
    std::filesystem::remove(dir / "HIDDEN.BMP");
    const RunResult run =
        RunVeldan(dir.path(), " CI" + depth + "\nCP" + pattern + "\nH2xQ", RunOptions{});
    EXPECT_EQ(run.exitStatus, 0) << depth << run.stderrText;
    return std::filesystem::exists(dir / "HIDDEN.BMP") ? ReadFile(dir / "HIDDEN.BMP") : "";
  }
  TempDir dir;
};

TEST_F(BmpKindsTest, EveryFileReadIsShownInTheColoursImageMagickDecodes) {
  for (const Readable& file : ReadableFiles()) {
    SCOPED_TRACE(file.name);
    Put(file.name, file.bmp);
    const Rgb want = ImageMagickPixels(dir / file.name);
    ASSERT_EQ(want.width, file.bmp.Width());
    ASSERT_EQ(want.height, file.bmp.Height());
    const Rgb shown = Displayed(file.name);
    ASSERT_EQ(shown.width, 640);
    int wrong = 0;
    for (int y = 0; y < want.height; ++y) {
      for (int x = 0; x < want.width; ++x) {
        for (int c = 0; c < 3; ++c) {
          // The display keeps 6 bits of each component.
          const std::uint8_t decoded =
              want.bytes[static_cast<std::size_t>(3 * (y * want.width + x) + c)];
          const std::uint8_t seen = shown.bytes[static_cast<std::size_t>(3 * (y * 640 + x) + c)];
          wrong += seen != Widen6(static_cast<std::uint8_t>(decoded >> 2));
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(BmpKindsTest, EveryOutputIsAWholeEightBitPictureOfTheDepthMapsSize) {
  Put("PAT.BMP", Indexed(40, 7, 8));
  for (const Readable& file : ReadableFiles()) {
    SCOPED_TRACE(file.name);
    Put(file.name, file.bmp);
    const std::string out = Hidden(file.name, "PAT.BMP");
    ASSERT_GE(out.size(), 1078u);
    EXPECT_EQ(U32At(out, 2), out.size());  // bfSize
    EXPECT_EQ(U32At(out, 14), 40u);        // biSize
    EXPECT_EQ(U16At(out, 28), 8u);         // biBitCount
    EXPECT_EQ(U32At(out, 30), 0u);         // no compression
    std::string identified;
    ASSERT_TRUE(Shell("identify -format '%w %h %z %r' '" + (dir / "HIDDEN.BMP").string() + "' 2>&1",
                      identified))
        << identified;
    EXPECT_EQ(identified, std::to_string(file.bmp.Width()) + " " +
                              std::to_string(file.bmp.Height()) + " 8 PseudoClass sRGB ");
    ImageMagickPixels(dir / "HIDDEN.BMP");
  }
}

TEST_F(BmpKindsTest, PackedDepthMapsAndPatternsWorkAsTheirEightBitTwins) {
  // The same indices stored in 1, 4 or 8 bits give the same hidden image: a packed
  // row is unpacked to one index per pixel, the index being the depth.
  const auto rowsOf = [](const std::string& out) { return out.substr(1078); };
  for (const std::uint16_t bits : {std::uint16_t{1}, std::uint16_t{4}}) {
    SCOPED_TRACE(bits);
    TestBmp packed = Indexed(127, 30, bits);
    TestBmp twin = packed;
    twin.headers.info.biBitCount = 8;
    twin.table.resize(256);
    twin.headers.file.bfOffBits = 1078;
    twin.packRows = false;
    Put("PACKED.BMP", packed);
    Put("TWIN.BMP", twin);
    Put("PAT.BMP", Indexed(40, 7, 8));
    const std::string fromPacked = Hidden("PACKED.BMP", "PAT.BMP");
    const std::string fromTwin = Hidden("TWIN.BMP", "PAT.BMP");
    ASSERT_EQ(fromPacked.size(), fromTwin.size());
    EXPECT_EQ(rowsOf(fromPacked), rowsOf(fromTwin));
    // And as patterns under one depth map.
    Put("DEPTH.BMP", Indexed(100, 20, 8));
    TestBmp pattern = Indexed(40, 7, bits);
    TestBmp patternTwin = pattern;
    patternTwin.headers.info.biBitCount = 8;
    patternTwin.headers.file.bfOffBits = 54 + 4 * static_cast<int>(pattern.table.size());
    patternTwin.packRows = false;
    Put("PACKED.BMP", pattern);
    Put("TWIN.BMP", patternTwin);
    EXPECT_EQ(rowsOf(Hidden("DEPTH.BMP", "PACKED.BMP")), rowsOf(Hidden("DEPTH.BMP", "TWIN.BMP")));
  }
}

TEST_F(BmpKindsTest, OtherFilesAreRefusedWithTheirMessageAndTheMenuComesBack) {
  for (const Refused& file : RefusedFiles()) {
    SCOPED_TRACE(file.name);
    TestBmp bmp = Indexed(8, 4, 8);
    file.change(bmp);
    Put(file.name, bmp);
    // D and H with the file as input, H with it as pattern: the refusal takes one
    // key, and the menu comes back with the settings kept.
    const std::string input = " CI" + file.name + "\n";
    const std::string pattern = " CP" + file.name + "\n";
    for (const std::string& keys : {input + "DI Q", input + "H Q", pattern + "H Q"}) {
      SCOPED_TRACE(keys);
      std::filesystem::remove(dir / "HIDDEN.BMP");
      const RunResult shown = RunVeldan(dir.path(), keys);
      EXPECT_EQ(shown.exitStatus, 0) << keys << shown.stderrText;
      EXPECT_NE(shown.FindText(file.name + " " + file.what), nullptr) << keys;
      EXPECT_NE(shown.FindText("Press any key to return to the menu"), nullptr) << keys;
      const std::string kept = keys == pattern + "H Q" ? "Pattern: " : "Input: ";
      EXPECT_NE(shown.FindText(kept + file.name), nullptr) << keys;
      for (const Frame& frame : shown.frames) {
        EXPECT_EQ(frame.header.find("graphics"), std::string::npos) << keys;
      }
      EXPECT_FALSE(std::filesystem::exists(dir / "HIDDEN.BMP")) << keys;
    }
  }
}

}  // namespace
}  // namespace veldan::test
