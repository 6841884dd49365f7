// Colour map files: loading into the palettes, the listing, the random map.
#include "screens/palette/color_map.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/palette/start_palette.h"
#include "palette_fixture.h"
#include "pc/program_exit.h"
#include "screens/generate/random_color_map.h"

namespace veldan::test {
namespace {

class ColorMapTest : public PaletteTest {
 protected:
  ColorMapTest() {
    pc.framebuffer.SetMode(320, 200, StartPalette());
    pc.graphicsMode = true;
  }
  static std::string Lines(int count) {
    std::string text;
    for (int k = 0; k < count; ++k) {
      text += std::to_string(k + 1) + " " + std::to_string(k + 101) + " " +
              std::to_string(k + 201 > 255 ? 255 : k + 201) + "\r\n";
    }
    return text;
  }
};

TEST_F(ColorMapTest, TenLinesChangeEntriesZeroToNineOnly) {
  WriteMap("TEN.MAP", Lines(10));
  program.state.colorMapName = "TEN.MAP";
  program.screenPalette.fill(Entry(7, 7, 7));
  LoadColorMap(program);
  for (int k = 0; k < 256; ++k) {
    const auto index = static_cast<std::size_t>(k);
    if (k < 10) {
      EXPECT_EQ(program.screenPalette[index], Entry(k + 1, k + 101, k + 201)) << k;
      EXPECT_EQ(Display(k), (Rgb6{static_cast<std::uint8_t>((k + 1) / 4),
                                  static_cast<std::uint8_t>((k + 101) / 4),
                                  static_cast<std::uint8_t>((k + 201) / 4)}))
          << k;
    } else {
      EXPECT_EQ(program.screenPalette[index], Entry(7, 7, 7)) << k;
      EXPECT_EQ(Display(k), StartPalette()[index]) << k;
    }
  }
}

TEST_F(ColorMapTest, NulChangesNothingAndAMissingFileIsRuntimeErrorTwo) {
  program.state.colorMapName = "NUL";
  program.screenPalette.fill(Entry(7, 7, 7));
  LoadColorMap(program);
  for (const PaletteEntry& e : program.screenPalette) EXPECT_EQ(e, Entry(7, 7, 7));
  EXPECT_EQ(pc.framebuffer.Palette(), StartPalette());

  program.state.colorMapName = "GONE.MAP";
  try {
    LoadColorMap(program);
    ADD_FAILURE() << "a missing colour map was read";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 2);
  }
}

TEST_F(ColorMapTest, ShowColorMapInfoListsAndStoresWithoutTouchingTheDisplay) {
  WriteMap("INFO.MAP", "$FF 0 +7\r\n1 2\r\n3 4 5\r\n");
  program.state.colorMapName = "INFO.MAP";
  program.screenPalette[0].reserved = 9;
  program.screenPalette[2] = Entry(50, 60, 70);
  pc.graphicsMode = false;
  pc.text.Write("menu text\r\n");
  presenter.Type("z");
  ShowColorMapInfo(program);
  // Below what was on the screen; no clearing.
  EXPECT_EQ(Row(1), "menu text");
  EXPECT_EQ(Row(2), "Col:0 R:255 G:0 B:7");
  EXPECT_EQ(Row(3), "Col:1 R:1 G:2 B:3");
  EXPECT_EQ(Row(4), "");
  EXPECT_EQ(program.screenPalette[0], (PaletteEntry{7, 0, 255, 9}));
  EXPECT_EQ(program.screenPalette[1], Entry(1, 2, 3));
  EXPECT_EQ(program.screenPalette[2], Entry(50, 60, 70));
  EXPECT_EQ(pc.framebuffer.Palette(), StartPalette());
  EXPECT_EQ(presenter.keyWaits, 1);
  EXPECT_TRUE(presenter.keys.empty());
}

TEST_F(ColorMapTest, ShowColorMapInfoScrollsAllLinesWithoutPause) {
  WriteMap("ALL.MAP", Lines(300));
  program.state.colorMapName = "ALL.MAP";
  pc.graphicsMode = false;
  presenter.Type("z");
  ShowColorMapInfo(program);
  EXPECT_EQ(presenter.keyWaits, 1);
  EXPECT_EQ(Row(24), "Col:255 R:255 G:255 B:255");
  EXPECT_EQ(Row(23), "Col:254 R:255 G:255 B:255");
  EXPECT_EQ(Row(25), "");
}

TEST_F(ColorMapTest, ShowColorMapInfoOfNulListsNothingButWaits) {
  program.state.colorMapName = "NUL";
  pc.graphicsMode = false;
  presenter.Type("z");
  ShowColorMapInfo(program);
  EXPECT_EQ(Row(1), "");
  EXPECT_EQ(presenter.keyWaits, 1);
}

TEST_F(ColorMapTest, GenerateRandomColorMapWritesTheWalkAndShowsIt) {
  pc.graphicsMode = false;
  program.state.colorMapName = "VEL1.MAP";
  presenter.Type("1k");  // the video mode, then the key that leaves the grid
  GenerateRandomColorMap(program);
  EXPECT_EQ(program.state.colorMapName, "VELDAN.MAP");
  EXPECT_FALSE(graphics.Active());
  EXPECT_EQ(program.state.videoMode, 1);

  const std::string text = ReadFile(dir / "VELDAN.MAP");
  std::vector<std::array<int, 3>> entries;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t end = text.find("\r\n", pos);
    ASSERT_NE(end, std::string::npos) << "a line without CR LF";
    const std::string line = text.substr(pos, end - pos);
    ASSERT_EQ(line.find('\n'), std::string::npos);
    std::istringstream in(line);
    std::array<int, 3> rgb{};
    in >> rgb[0] >> rgb[1] >> rgb[2];
    ASSERT_FALSE(in.fail()) << line;
    EXPECT_EQ(line,
              std::to_string(rgb[0]) + " " + std::to_string(rgb[1]) + " " + std::to_string(rgb[2]));
    entries.push_back(rgb);
    pos = end + 2;
  }
  ASSERT_EQ(entries.size(), 256u);
  for (std::size_t k = 0; k < 256; ++k) {
    for (int c : entries[k]) {
      EXPECT_GE(c, 0);
      EXPECT_LE(c, 255);
    }
    // The file is what ScreenPalette holds, and the grid loaded it back.
    EXPECT_EQ(program.screenPalette[k], Entry(entries[k][0], entries[k][1], entries[k][2]));
    if (k == 0) continue;
    int changed = 0;
    for (int c = 0; c < 3; ++c) {
      const int step = (entries[k][static_cast<std::size_t>(c)] -
                        entries[k - 1][static_cast<std::size_t>(c)] + 256 + 7) %
                           256 -
                       7;
      if (step == 0) continue;
      ++changed;
      EXPECT_GE(step, -7) << "entry " << k;
      EXPECT_LE(step, 8) << "entry " << k;
    }
    EXPECT_LE(changed, 1) << "entry " << k;
  }
  // The grid was drawn from the file in mode 1.
  EXPECT_EQ(pc.framebuffer.Width(), 640);
  EXPECT_EQ(pc.framebuffer.Row(45)[75], 17);
}

TEST_F(ColorMapTest, GenerateRandomColorMapReplacesAnExistingFile) {
  WriteMap("VELDAN.MAP", std::string(20000, 'x'));
  pc.graphicsMode = false;
  presenter.Type("0k");
  GenerateRandomColorMap(program);
  const std::string text = ReadFile(dir / "VELDAN.MAP");
  EXPECT_EQ(text.find('x'), std::string::npos);
  EXPECT_LT(text.size(), 256u * 13);
}

}  // namespace
}  // namespace veldan::test
