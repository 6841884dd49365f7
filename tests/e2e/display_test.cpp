// Displaying a file (D) end to end: the picture on the screen as the snapshot
// shows it, Esc during the drawing, an unknown compression, and a corpus of
// hostile files put in the way of the display and the information screen.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/palette/start_palette.h"
#include "platform/headless/png_snapshot.h"
#include "support/test_bmp.h"
#include "support/veldan_run.h"

namespace veldan::test {
namespace {

struct Snapshot {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
  // True when the pixel shows the start palette's colour `index`.
  bool Shows(int x, int y, int index) const {
    const std::size_t at = 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                static_cast<std::size_t>(x));
    const Rgb6 c = StartPalette()[static_cast<std::size_t>(index)];
    return Widen6(c.red) == rgb[at] && Widen6(c.green) == rgb[at + 1] &&
           Widen6(c.blue) == rgb[at + 2];
  }
};

Snapshot ReadSnapshot(const std::filesystem::path& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  Snapshot shot;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    ADD_FAILURE() << "cannot read " << path;
    return shot;
  }
  image.format = PNG_FORMAT_RGB;
  shot.width = static_cast<int>(image.width);
  shot.height = static_cast<int>(image.height);
  shot.rgb.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, shot.rgb.data(), 0, nullptr) == 0) {
    ADD_FAILURE() << "cannot decode " << path;
  }
  png_image_free(&image);
  return shot;
}

// A colour-cube value for each position, so the snapshot tells a pixel from its
// neighbours and from the black background (32, the cube's black, is left out).
std::uint8_t Value(int x, int top) {
  return static_cast<std::uint8_t>(33 + (x * 7 + top * 13) % 214);
}

TestBmp Picture8(int width, int height) {
  TestBmp bmp = PictureBmp(width, height);
  const int stride = (width + 3) / 4 * 4;
  for (int stored = 0; stored < height; ++stored) {
    const int top = height - 1 - stored;
    std::string row(static_cast<std::size_t>(stride), '\0');
    for (int x = 0; x < width; ++x)
      row[static_cast<std::size_t>(x)] = static_cast<char>(Value(x, top));
    bmp.data += row;
  }
  return bmp;
}

class DisplayE2eTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteDriverFile(dir.path()); }
  void Put(const std::string& name, const TestBmp& bmp) { WriteFile(dir / name, bmp.Bytes()); }
  // Makes `name` the input and displays it in `mode`; `during` are the keys of
  // the drawing, then one palette key and Q.
  RunResult Display(const std::string& name, char mode, const std::string& during = "") {
    RunOptions options;
    options.env["VELDAN_SNAPSHOTS"] = (dir / "shots").string();
    return RunVeldan(dir.path(), " CI" + name + "\nDI" + std::string(1, mode) + during + "xQ",
                     options);
  }
  Snapshot FirstShot() { return ReadSnapshot(dir / "shots" / "0001.png"); }
  TempDir dir;
};

TEST_F(DisplayE2eTest, PictureIsDrawnInTheTopLeftCornerOfTheModeChosen) {
  Put("SMALL.BMP", Picture8(200, 100));
  const RunResult run = Display("SMALL.BMP", '2');
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  bool sawGraphics = false;
  for (const Frame& frame : run.frames)
    sawGraphics |= frame.header == "--- graphics 640x480 mode 2";
  EXPECT_TRUE(sawGraphics);
  const Snapshot shot = FirstShot();
  ASSERT_EQ(shot.width, 640);
  ASSERT_EQ(shot.height, 480);
  int wrong = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 200; ++x) wrong += !shot.Shows(x, y, Value(x, y));
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_TRUE(shot.Shows(200, 50, 0));
  EXPECT_TRUE(shot.Shows(100, 100, 0));
  EXPECT_TRUE(shot.Shows(639, 479, 0));
}

TEST_F(DisplayE2eTest, EscEndsTheDrawingAfterTheRowInHand) {
  Put("ESC.BMP", Picture8(16, 10));
  const RunResult run = Display("ESC.BMP", '0', "{poll 2}{Esc}");
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  const Snapshot shot = FirstShot();
  // The bottom three rows (picture rows 9, 8, 7) are drawn; the rest is black.
  for (int top = 7; top < 10; ++top) {
    for (int x = 0; x < 16; ++x) EXPECT_TRUE(shot.Shows(x, top, Value(x, top))) << x << "," << top;
  }
  for (int top = 1; top < 7; ++top) EXPECT_TRUE(shot.Shows(5, top, 0)) << top;
  // The Esc ended only the display: the palette key and Q were taken as usual.
  EXPECT_NE(run.FindText("Back in the System..."), nullptr);
  EXPECT_EQ(run.exitLine, 0);
}

TEST_F(DisplayE2eTest, UnknownCompressionIsRefusedAndTheMenuComesBack) {
  TestBmp bmp = Picture8(8, 2);
  bmp.headers.info.biCompression = 3;
  Put("FIELDS.BMP", bmp);
  // The key after D I answers the refusal; then the menu quits.
  const RunResult run = RunVeldan(dir.path(), " CIFIELDS.BMP\nDI Q");
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  EXPECT_NE(run.FindText("FIELDS.BMP has compression 3 (bit fields)."), nullptr);
  EXPECT_NE(run.FindText("VELDAN reads uncompressed and RLE8 files (veldan-render reads it)."),
            nullptr);
  for (const Frame& frame : run.frames) EXPECT_EQ(frame.header.find("graphics"), std::string::npos);
  EXPECT_NE(run.FindText("Input: FIELDS.BMP"), nullptr);
  EXPECT_NE(run.FindText("Back in the System..."), nullptr);
}

// A hostile file made by patching a valid one.
struct Hostile {
  const char* name;
  std::function<std::string()> bytes;
};

std::string Patched(const TestBmp& base, const std::function<void(TestBmp&)>& change) {
  TestBmp bmp = base;
  change(bmp);
  return bmp.Bytes();
}

std::vector<Hostile> HostileFiles() {
  const TestBmp plain = Picture8(8, 4);
  TestBmp rle = PictureBmp(8, 4);
  rle.headers.info.biCompression = 1;
  auto rows = [](TestBmp bmp, const std::string& data) {
    bmp.data = data;
    return bmp.Bytes();
  };
  auto field = [plain](std::function<void(TestBmp&)> change) {
    return [plain, change] { return Patched(plain, change); };
  };
  std::string garbage = "BM";
  for (int i = 0; i < 3000; ++i) garbage.push_back(static_cast<char>((i * 97 + 13) % 256));
  return {
      {"EMPTY.BMP", [] { return std::string(); }},
      {"TRUNC.BMP", [plain] { return plain.Bytes().substr(0, 30); }},
      {"HEADONLY.BMP", [plain] { return plain.Bytes().substr(0, 54); }},
      {"W0.BMP", field([](TestBmp& b) { b.headers.info.biWidth = 0; })},
      {"WNEG.BMP", field([](TestBmp& b) { b.headers.info.biWidth = -1; })},
      {"W2049.BMP", field([](TestBmp& b) { b.headers.info.biWidth = 2049; })},
      {"W5000.BMP", field([](TestBmp& b) { b.headers.info.biWidth = 5000; })},
      {"W70000.BMP", field([](TestBmp& b) { b.headers.info.biWidth = 70000; })},
      {"H0.BMP", field([](TestBmp& b) { b.headers.info.biHeight = 0; })},
      {"HNEG.BMP", field([](TestBmp& b) { b.headers.info.biHeight = -1; })},
      {"HHUGE.BMP", field([](TestBmp& b) { b.headers.info.biHeight = 2000000000; })},
      {"OFFPAST.BMP", field([](TestBmp& b) { b.headers.file.bfOffBits = 1000000; })},
      {"OFFLOW.BMP", field([](TestBmp& b) { b.headers.file.bfOffBits = 10; })},
      {"OFFNEG.BMP", field([](TestBmp& b) { b.headers.file.bfOffBits = -1; })},
      {"BITS0.BMP", field([](TestBmp& b) { b.headers.info.biBitCount = 0; })},
      {"BITS2.BMP", field([](TestBmp& b) { b.headers.info.biBitCount = 2; })},
      {"BITS3.BMP", field([](TestBmp& b) { b.headers.info.biBitCount = 3; })},
      {"BITS16.BMP", field([](TestBmp& b) { b.headers.info.biBitCount = 16; })},
      {"BITS24.BMP", field([](TestBmp& b) { b.headers.info.biBitCount = 24; })},
      {"BITS32.BMP", field([](TestBmp& b) { b.headers.info.biBitCount = 32; })},
      {"BITS255.BMP", field([](TestBmp& b) { b.headers.info.biBitCount = 255; })},
      {"COMP2.BMP", field([](TestBmp& b) { b.headers.info.biCompression = 2; })},
      {"COMPNEG.BMP", field([](TestBmp& b) { b.headers.info.biCompression = -1; })},
      {"COMPHUGE.BMP", field([](TestBmp& b) { b.headers.info.biCompression = 0x7FFFFFFF; })},
      {"RUNPAST.BMP", [rle, rows] { return rows(rle, std::string("\xFF\x05\xFF\x06\0\0", 6)); }},
      {"RUN2048.BMP",
       [rle, rows] {
         std::string data;
         for (int i = 0; i < 20; ++i) data += std::string("\xFF\x07", 2);
         return rows(rle, data + std::string("\0\0", 2));
       }},
      {"ABSEND.BMP", [rle, rows] { return rows(rle, std::string("\0\xC8\1\2\3", 5)); }},
      {"NOPAD.BMP", [rle, rows] { return rows(rle, std::string("\0\x03\1\2\3", 5)); }},
      {"NOEOL.BMP", [rle, rows] { return rows(rle, std::string(200, '\x02')); }},
      {"MOREROWS.BMP",
       [rle, rows] {
         std::string data;
         for (int i = 0; i < 50; ++i) data += std::string("\x08\x09\0\0", 4);
         return rows(rle, data);
       }},
      {"GARBAGE.BMP", [garbage] { return garbage; }},
  };
}

TEST_F(DisplayE2eTest, HostileFilesNeverCrashOrHang) {
  for (const Hostile& file : HostileFiles()) {
    WriteFile(dir / file.name, file.bytes());
    RunOptions options;
    options.timeoutSeconds = 20;
    const std::string setInput = std::string(" CI") + file.name + "\n";
    // Displayed: mode 0, x ends the palette keys, Q quits. Refused: 0 answers the
    // refusal, x shows the title, Q answers it and the second Q quits.
    const RunResult shown = RunVeldan(dir.path(), setInput + "DI0xQQ", options);
    const RunResult listed = RunVeldan(dir.path(), setInput + "IIxyQ", options);
    for (const RunResult* run : {&shown, &listed}) {
      const char* what = run == &shown ? " (display)" : " (information)";
      EXPECT_EQ(run->termSignal, 0) << file.name << what;
      EXPECT_EQ(run->exitLine, run->exitStatus) << file.name << what;
      EXPECT_EQ(run->stderrText.find("Sanitizer"), std::string::npos)
          << file.name << what << run->stderrText;
      // It ends by itself or carries on; where it ends with an error it says why.
      if (run->exitStatus != 0) {
        EXPECT_FALSE(run->stderrText.empty()) << file.name << what;
      }
    }
  }
}

}  // namespace
}  // namespace veldan::test
