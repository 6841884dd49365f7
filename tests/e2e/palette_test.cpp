// Palettes in the real program: the colour-map grid, the beeps of the palette
// keys, and the O key after showing a 16-colour picture.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/graphics/graphics_device.h"
#include "pc/framebuffer.h"
#include "pc/null_presenter.h"
#include "pc/virtual_pc.h"
#include "platform/headless/png_snapshot.h"
#include "support/test_bmp.h"
#include "support/veldan_run.h"

namespace veldan::test {
namespace {

// A letter and a number (built by appending: GCC 12 warns falsely on "R" + string).
std::string Labelled(char letter, int value) {
  std::string text(1, letter);
  text += std::to_string(value);
  return text;
}

// Entry k of the colour map used here: distinct components, all 256 entries.
std::array<int, 3> MapEntry(int k) {
  return {k, (k * 5 + 3) % 256, 255 - k};
}

std::string MapText() {
  std::string text;
  for (int k = 0; k < 256; ++k) {
    const auto e = MapEntry(k);
    text += std::to_string(e[0]) + " " + std::to_string(e[1]) + " " + std::to_string(e[2]) + "\r\n";
  }
  return text;
}

RunOptions Snapshots(const TempDir& dir) {
  RunOptions options;
  options.env["VELDAN_SNAPSHOTS"] = (dir / "shots").string();
  options.env["VELDAN_SEED"] = "11";
  return options;
}

std::filesystem::path Shot(const TempDir& dir, int n) {
  char name[16];
  std::snprintf(name, sizeof name, "%04d.png", n);
  return dir / "shots" / name;
}

// The PLTE chunk of a PNG (stored uncompressed): 256 RGB triples.
std::vector<std::array<int, 3>> PngPalette(const std::string& png) {
  std::vector<std::array<int, 3>> palette;
  std::size_t pos = 8;  // the signature
  while (pos + 8 <= png.size()) {
    std::uint32_t length = 0;
    for (int b = 0; b < 4; ++b) length = (length << 8) | static_cast<std::uint8_t>(png[pos + b]);
    const std::string type = png.substr(pos + 4, 4);
    if (type == "PLTE" && pos + 8 + length <= png.size()) {
      for (std::size_t i = 0; i + 3 <= length; i += 3) {
        palette.push_back({static_cast<std::uint8_t>(png[pos + 8 + i]),
                           static_cast<std::uint8_t>(png[pos + 9 + i]),
                           static_cast<std::uint8_t>(png[pos + 10 + i])});
      }
      return palette;
    }
    pos += 12 + length;
  }
  ADD_FAILURE() << "no PLTE chunk";
  return palette;
}

// The way a component of a table shows on the display, and in a snapshot.
int Shown(int component8) {
  return Widen6(static_cast<std::uint8_t>(component8 / 4));
}

// The grid as it must look: 16 x 16 cells, cell (i, j) in colour 16j + i, each
// drawn with both corners and covering the edge of the one before; above mode 0
// the index and the map's red, green and blue at the cell's top left.
std::string ExpectedGridPng(int mode, const TempDir& dir) {
  VirtualPc pc;
  NullPresenter presenter;
  GraphicsDevice device(pc, presenter);
  std::array<Rgb6, 256> palette{};
  for (int k = 0; k < 256; ++k) {
    const auto e = MapEntry(k);
    palette[static_cast<std::size_t>(k)] =
        Rgb6{static_cast<std::uint8_t>(e[0] / 4), static_cast<std::uint8_t>(e[1] / 4),
             static_cast<std::uint8_t>(e[2] / 4)};
  }
  const VideoModeSize size = ModeSize(mode);
  pc.framebuffer.SetMode(size.width, size.height, palette);
  const int w = size.width / 16;
  const int h = size.height / 16;
  for (int i = 0; i < 16; ++i) {
    for (int j = 0; j < 16; ++j) {
      const int p = 16 * j + i;
      device.SetFillStyle(1, p);
      device.Bar(i * w, j * h, (i + 1) * w, (j + 1) * h);
      if (mode == 0) continue;
      device.SetColor((p + 127) % 256);
      const auto e = MapEntry(p);
      device.OutTextXY(i * w, j * h, std::to_string(p));
      device.OutTextXY(i * w, j * h + 8, Labelled('R', e[0]));
      device.OutTextXY(i * w, j * h + 16, Labelled('G', e[1]));
      device.OutTextXY(i * w, j * h + 24, Labelled('B', e[2]));
    }
  }
  const std::filesystem::path path = dir / "expected.png";
  const std::string why = WritePngSnapshot(pc.framebuffer, path.string());
  EXPECT_EQ(why, "");
  return ReadFile(path);
}

// The "--- " lines of a transcript, without the frames' contents.
std::vector<std::string> Marks(const RunResult& run) {
  std::vector<std::string> marks;
  std::istringstream in(run.stdoutText);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("--- ", 0) == 0 && line != "--- colors") marks.push_back(line);
  }
  return marks;
}

// A 4-bit picture of 8 x 2 pixels whose 16 colours are distinct from anything else.
std::string SixteenColourBmp() {
  TestBmp bmp = PictureBmp(8, 2, 4);
  for (int k = 0; k < 16; ++k) {
    bmp.table[static_cast<std::size_t>(k)] =
        PaletteEntry{static_cast<std::uint8_t>(7 * k + 1), static_cast<std::uint8_t>(250 - 9 * k),
                     static_cast<std::uint8_t>(16 * k + 3), 0};
  }
  bmp.headers.info.biClrUsed = 0;
  bmp.headers.info.biSizeImage = 8;
  bmp.data = std::string("\x01\x23\x45\x67\x89\xAB\xCD\xEF", 8);
  bmp.fitFileSize = true;
  return bmp.Bytes();
}

// An 8-bit picture of 4 x 2 pixels with a full colour table unlike the one above.
std::string TwoFiftySixColourBmp() {
  TestBmp bmp = PictureBmp(4, 2);
  for (int k = 0; k < 256; ++k) {
    bmp.table[static_cast<std::size_t>(k)] =
        PaletteEntry{static_cast<std::uint8_t>(k ^ 0x55), static_cast<std::uint8_t>(255 - k),
                     static_cast<std::uint8_t>(k), 0};
  }
  bmp.headers.info.biClrUsed = 0;
  bmp.headers.info.biSizeImage = 8;
  bmp.data = std::string("\x10\x20\x30\x40\x50\x60\x70\x80", 8);
  bmp.fitFileSize = true;
  return bmp.Bytes();
}

// The driver and the three start files the program looks for, all made here.
void MakeFolder(const TempDir& dir) {
  WriteDriverFile(dir.path());
  WriteFile(dir / "VEL1.MAP", MapText());
  WriteFile(dir / "TORUS.BMP", SixteenColourBmp());
  WriteFile(dir / "PT1.BMP", TwoFiftySixColourBmp());
}

TEST(PaletteE2eTest, DisplayColourMapShowsTheGridOfItsColours) {
  for (int mode : {0, 1, 5}) {
    TempDir dir;
    MakeFolder(dir);
    // Title key; D, C; the mode; a key leaves the grid; quit.
    const RunResult run =
        RunVeldan(dir.path(), " DC" + std::to_string(mode) + " Q", Snapshots(dir));
    EXPECT_EQ(run.exitLine, 0) << run.stdoutText;
    const VideoModeSize size = ModeSize(mode);
    int graphics = 0;
    for (const Frame& frame : run.frames) {
      if (frame.kind != "graphics") continue;
      ++graphics;
      EXPECT_EQ(frame.header, "--- graphics " + std::to_string(size.width) + "x" +
                                  std::to_string(size.height) + " mode " + std::to_string(mode));
    }
    ASSERT_EQ(graphics, 1) << run.stdoutText;  // the grid, waiting for its key
    // Numbers only above mode 0; in every mode the cells p = 16j + i.
    EXPECT_TRUE(ReadFile(Shot(dir, 1)) == ExpectedGridPng(mode, dir))
        << "the grid of mode " << mode << " differs; see " << Shot(dir, 1);
    // Back at the menu afterwards, in text mode.
    const Frame* grid = nullptr;
    for (const Frame& frame : run.frames) {
      if (grid != nullptr) {
        EXPECT_EQ(frame.kind, "text");
        bool menu = false;
        for (const std::string& line : frame.lines)
          menu |= line.find("ide Input") != std::string::npos;
        EXPECT_TRUE(menu) << run.stdoutText;
        break;
      }
      if (frame.kind == "graphics") grid = &frame;
    }
  }
}

TEST(PaletteE2eTest, PaletteKeysBeepFirstAndAfterEveryKey) {
  TempDir dir;
  MakeFolder(dir);
  // Display the input in mode 0; palette keys 1, m, O; "9" leaves; quit.
  const RunResult run = RunVeldan(dir.path(),
                                  " DI0"
                                  "1mO9"
                                  "Q",
                                  Snapshots(dir));
  EXPECT_EQ(run.exitLine, 0) << run.stdoutText;
  EXPECT_EQ(run.tones, (std::vector<int>{1000, 1000, 1000, 1000, 1000}));
  // Each key read in the loop follows a beep; the leaving key beeps too, before
  // the menu's text screen.
  std::vector<std::string> marks = Marks(run);
  std::size_t first = 0;
  while (first < marks.size() && marks[first] != "--- tone 1000") ++first;
  ASSERT_LT(first + 8, marks.size()) << run.stdoutText;
  const std::string graphics = "--- graphics 320x200 mode 0";
  const std::vector<std::string> expected = {"--- tone 1000", graphics,  "--- tone 1000", graphics,
                                             "--- tone 1000", graphics,  "--- tone 1000", graphics,
                                             "--- tone 1000", "--- text"};
  EXPECT_EQ(std::vector<std::string>(marks.begin() + static_cast<std::ptrdiff_t>(first),
                                     marks.begin() + static_cast<std::ptrdiff_t>(first + 10)),
            expected)
      << run.stdoutText;
}

TEST(PaletteE2eTest, OAfterASixteenColourPictureChangesEntriesZeroToFifteenOnly) {
  TempDir dir;
  MakeFolder(dir);
  // The 8-bit pattern first, with a random palette (its colour table fills all of
  // FilePalette); then the 16-colour input with O; then a generated pattern, whose
  // colour table is ScreenPalette as the O key left it.
  const RunResult run = RunVeldan(dir.path(),
                                  " DP0"
                                  "1x"  // shots 1 and 2
                                  "DI0"
                                  "Ox"  // shots 3 and 4
                                  "GP0"
                                  "x"  // shot 5
                                  "Q",
                                  Snapshots(dir));
  EXPECT_EQ(run.exitLine, 0) << run.stdoutText;
  const auto randomised = PngPalette(ReadFile(Shot(dir, 2)));
  const auto beforeO = PngPalette(ReadFile(Shot(dir, 3)));
  const auto afterO = PngPalette(ReadFile(Shot(dir, 4)));
  ASSERT_EQ(randomised.size(), 256u);
  ASSERT_EQ(beforeO.size(), 256u);
  ASSERT_EQ(afterO.size(), 256u);
  for (int k = 0; k < 256; ++k) {
    const auto index = static_cast<std::size_t>(k);
    if (k < 16) {
      EXPECT_EQ(afterO[index],
                (std::array<int, 3>{Shown(16 * k + 3), Shown(250 - 9 * k), Shown(7 * k + 1)}))
          << "display entry " << k;
    } else {
      EXPECT_EQ(afterO[index], beforeO[index]) << "display entry " << k;
    }
  }

  const std::string bmp = ReadFile(dir / "PTVELDAN.BMP");
  ASSERT_GE(bmp.size(), 54u + 1024u);
  for (int k = 0; k < 256; ++k) {
    const auto at = static_cast<std::size_t>(54 + 4 * k);
    const int blue = static_cast<std::uint8_t>(bmp[at]);
    const int green = static_cast<std::uint8_t>(bmp[at + 1]);
    const int red = static_cast<std::uint8_t>(bmp[at + 2]);
    EXPECT_EQ(bmp[at + 3], '\0') << "table entry " << k;
    if (k < 16) {
      EXPECT_EQ((std::array<int, 3>{red, green, blue}),
                (std::array<int, 3>{16 * k + 3, 250 - 9 * k, 7 * k + 1}))
          << "table entry " << k;
    } else {
      // Still the random palette of the first picture, not the pattern's colours.
      EXPECT_EQ((std::array<int, 3>{Shown(red), Shown(green), Shown(blue)}),
                randomised[static_cast<std::size_t>(k)])
          << "table entry " << k;
    }
  }
}

TEST(PaletteE2eTest, ListingTheColourMapStoresItForTheNextFileWritten) {
  TempDir dir;
  MakeFolder(dir);
  // I, C lists the map and waits for a key; a generated pattern, left without a
  // palette key, then carries the listed values although the display never had them.
  const RunResult run = RunVeldan(dir.path(),
                                  " IC"
                                  " "
                                  "GP0"
                                  "x"
                                  "Q",
                                  Snapshots(dir));
  EXPECT_EQ(run.exitLine, 0) << run.stdoutText;
  const Frame* listing = run.FindText("Col:255 R:255 G:254 B:0");
  ASSERT_NE(listing, nullptr) << run.stdoutText;
  EXPECT_EQ(listing->Row(24), "Col:255 R:255 G:254 B:0");
  EXPECT_EQ(listing->Row(23), "Col:254 R:254 G:249 B:1");

  const std::string bmp = ReadFile(dir / "PTVELDAN.BMP");
  ASSERT_GE(bmp.size(), 54u + 1024u);
  for (int k = 0; k < 256; ++k) {
    const auto at = static_cast<std::size_t>(54 + 4 * k);
    const auto e = MapEntry(k);
    EXPECT_EQ((std::array<int, 3>{static_cast<std::uint8_t>(bmp[at + 2]),
                                  static_cast<std::uint8_t>(bmp[at + 1]),
                                  static_cast<std::uint8_t>(bmp[at])}),
              e)
        << "table entry " << k;
  }
}

TEST(PaletteE2eTest, GenerateColourMapWritesVeldanMapAndNamesIt) {
  TempDir dir;
  MakeFolder(dir);
  const RunResult run = RunVeldan(dir.path(),
                                  " GC1"
                                  " "
                                  "Q",
                                  Snapshots(dir));
  EXPECT_EQ(run.exitLine, 0) << run.stdoutText;
  const std::string map = ReadFile(dir / "VELDAN.MAP");
  std::size_t lines = 0;
  for (std::size_t pos = map.find("\r\n"); pos != std::string::npos;
       pos = map.find("\r\n", pos + 2)) {
    ++lines;
  }
  EXPECT_EQ(lines, 256u);
  EXPECT_EQ(map.substr(map.size() - 2), "\r\n");
  // The grid shown afterwards is the map just written, and the menu names it.
  const auto shown = PngPalette(ReadFile(Shot(dir, 1)));
  ASSERT_EQ(shown.size(), 256u);
  std::istringstream in(map);
  for (int k = 0; k < 256; ++k) {
    int red = -1, green = -1, blue = -1;
    in >> red >> green >> blue;
    EXPECT_EQ(shown[static_cast<std::size_t>(k)],
              (std::array<int, 3>{Shown(red), Shown(green), Shown(blue)}))
        << "entry " << k;
  }
  EXPECT_NE(run.FindText("Color Map: VELDAN.MAP"), nullptr) << run.stdoutText;
}

}  // namespace
}  // namespace veldan::test
