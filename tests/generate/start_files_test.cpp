// The start files veldan-init writes: the torus read back through the program's
// own row reader, the pattern tile and the colour map through the program's own
// readers.
#include "core/shapes/start_files.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "core/bmp/bmp_headers.h"
#include "core/bmp/row_reader.h"
#include "core/file/byte_file.h"
#include "core/graphics/driver_file.h"
#include "generate/generate_fixture.h"
#include "screens/generate/depth_map_shapes.h"
#include "screens/menu/startup.h"
#include "screens/palette/color_map.h"
#include "screens/settings/pattern_headers.h"
#include "support/byte_file_probe.h"

namespace veldan::test {
namespace {

const std::string& Contents(const std::string& name) {
  static const std::vector<StartFile> files = MakeStartFiles();
  for (const StartFile& f : files) {
    if (f.name == name) return f.contents;
  }
  throw std::runtime_error("no start file " + name);
}

BmpHeaders HeadersOf(const std::string& file) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.data());
  return {DecodeFileHeader(std::span<const std::uint8_t, 14>(bytes, 14)),
          DecodeInfoHeader(std::span<const std::uint8_t, 40>(bytes + 14, 40))};
}

PaletteEntry TableEntry(const std::string& file, int i) {
  const std::size_t at = 54 + 4 * static_cast<std::size_t>(i);
  return PaletteEntry{static_cast<std::uint8_t>(file[at]), static_cast<std::uint8_t>(file[at + 1]),
                      static_cast<std::uint8_t>(file[at + 2]),
                      static_cast<std::uint8_t>(file[at + 3])};
}

TEST(StartFiles, TheFourFilesTheProgramLooksForAlwaysTheSame) {
  const std::vector<StartFile> files = MakeStartFiles();
  ASSERT_EQ(files.size(), 4u);
  EXPECT_EQ(files[0].name, "SVGA256.BGI");
  EXPECT_EQ(files[1].name, "TORUS.BMP");
  EXPECT_EQ(files[2].name, "PT1.BMP");
  EXPECT_EQ(files[3].name, "VEL1.MAP");
  EXPECT_TRUE(IsDriverFile(std::span(
      reinterpret_cast<const std::uint8_t*>(files[0].contents.data()), files[0].contents.size())));
  const std::vector<StartFile> again = MakeStartFiles();
  for (std::size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ(files[i].contents, again[i].contents) << files[i].name;
  }
}

class StartFileTest : public GenerateTest {};

TEST_F(StartFileTest, TorusDecodesThroughTheRowReaderToTheDoughnutOfA640x480Screen) {
  const std::string& torus = Contents("TORUS.BMP");
  const BmpHeaders h = HeadersOf(torus);
  EXPECT_EQ(h.file.bfType, 0x4D42);
  EXPECT_EQ(h.file.bfSize, static_cast<std::int32_t>(torus.size()));
  EXPECT_EQ(h.file.bfOffBits, 1078);
  EXPECT_EQ(h.info.biWidth, 640);
  EXPECT_EQ(h.info.biHeight, 480);
  EXPECT_EQ(h.info.biBitCount, 8);
  EXPECT_EQ(h.info.biCompression, 1);
  EXPECT_EQ(h.info.biSizeImage, static_cast<std::int32_t>(torus.size()) - 1078);
  EXPECT_LT(torus.size(), 1078u + 640u * 480u / 4);  // it does compress
  EXPECT_EQ(torus.substr(torus.size() - 2), std::string("\0\1", 2));

  // The doughnut as G, I, D draws it on a 640x480 screen.
  DrawingScreen(2);
  Type("D");
  GenerateDepthMap(program);
  const std::vector<std::uint8_t> drawn(pc.framebuffer.Pixels().begin(),
                                        pc.framebuffer.Pixels().end());
  EXPECT_EQ(Highest(), 23);
  EXPECT_EQ(TorusDepthMap(), drawn);

  WriteFile(dir / "TORUS.BMP", torus);
  ByteFile file = ByteFile::OpenRead("TORUS.BMP");
  file.Seek(h.file.bfOffBits);
  for (int r = 0; r < 480; ++r) {
    program.rowBuffer.fill(0xEE);
    ReadBmpRow(file, h.info, program.rowBuffer, program.rlePair);
    const int y = 479 - r;
    ASSERT_TRUE(std::equal(program.rowBuffer.begin(), program.rowBuffer.begin() + 640,
                           drawn.begin() + y * 640))
        << "screen row " << y;
    ASSERT_EQ(program.rowBuffer[640], 0xEE) << "screen row " << y;
  }
  EXPECT_EQ(test::PositionOf(file), static_cast<std::int64_t>(torus.size()) - 2);
  // Shown with its own table, the torus is a grey ramp over its depths.
  EXPECT_EQ(TableEntry(torus, 0), (PaletteEntry{0, 0, 0, 0}));
  EXPECT_EQ(TableEntry(torus, 23), (PaletteEntry{255, 255, 255, 0}));
  EXPECT_LT(TableEntry(torus, 11).red, TableEntry(torus, 12).red);
}

TEST_F(StartFileTest, PatternTileIsAnUncompressedTileThatWrapsWithAPaletteOfItsOwn) {
  const std::string& tile = Contents("PT1.BMP");
  const BmpHeaders h = HeadersOf(tile);
  const int w = h.info.biWidth;
  EXPECT_GE(w, 100);
  EXPECT_LE(w, 128);
  EXPECT_EQ(w % 4, 0);
  EXPECT_EQ(h.info.biBitCount, 8);
  EXPECT_EQ(h.info.biCompression, 0);
  EXPECT_EQ(h.file.bfOffBits, 1078);
  // Nothing after the rows: the generation run wraps the pattern at its file's end.
  EXPECT_EQ(tile.size(), 1078u + static_cast<std::size_t>(w) * h.info.biHeight);
  EXPECT_EQ(h.file.bfSize, static_cast<std::int32_t>(tile.size()));

  std::set<int> values(tile.begin() + 1078, tile.end());
  EXPECT_GE(values.size(), 200u) << "a tile of few values gives a dull picture";
  std::set<std::tuple<int, int, int>> colors;
  for (int i = 0; i < 256; ++i) {
    const PaletteEntry e = TableEntry(tile, i);
    EXPECT_EQ(e.reserved, 0);
    colors.insert({e.red, e.green, e.blue});
  }
  EXPECT_GE(colors.size(), 200u);
  // Neighbouring pixels differ often (fine grain to fuse on), and the tile's
  // right edge joins its left edge no worse than any column joins the next.
  const auto at = [&](int x, int y) {
    return static_cast<std::uint8_t>(tile[1078 + static_cast<std::size_t>(y * w + x)]);
  };
  long inside = 0;
  long seam = 0;
  for (int y = 0; y < h.info.biHeight; ++y) {
    for (int x = 0; x + 1 < w; ++x) inside += std::abs(at(x, y) - at(x + 1, y));
    seam += std::abs(at(w - 1, y) - at(0, y));
  }
  EXPECT_GT(inside / (w - 1) / h.info.biHeight, 8);
  EXPECT_LT(seam, 2 * inside / (w - 1));

  // Start-up takes its width for the pattern width and the repeat scale.
  WriteFile(dir / "PT1.BMP", tile);
  program.state.patternName = "PT1.BMP";
  LoadPatternHeaders(program);
  EXPECT_EQ(program.state.patternWidth, w);
  EXPECT_EQ(program.state.repeatScale, w);
}

TEST_F(StartFileTest, ColorMapHas256LinesOfThreeNumbersThatTheReaderTakesBack) {
  const std::string& map = Contents("VEL1.MAP");
  const std::regex line("(0|[1-9][0-9]{0,2}) (0|[1-9][0-9]{0,2}) (0|[1-9][0-9]{0,2})\r\n");
  std::vector<std::array<int, 3>> entries;
  std::size_t at = 0;
  while (at < map.size()) {
    const std::size_t end = map.find("\r\n", at);
    ASSERT_NE(end, std::string::npos) << "line " << entries.size() << " not ended by CR LF";
    std::smatch m;
    const std::string text = map.substr(at, end + 2 - at);
    ASSERT_TRUE(std::regex_match(text, m, line)) << "line " << entries.size() << ": " << text;
    entries.push_back({std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3])});
    for (int v : entries.back()) ASSERT_LE(v, 255);
    at = end + 2;
  }
  ASSERT_EQ(entries.size(), 256u);
  std::set<std::array<int, 3>> distinct(entries.begin(), entries.end());
  EXPECT_GE(distinct.size(), 200u);
  // A smooth map: neighbouring entries are close.
  for (std::size_t i = 1; i < 256; ++i) {
    for (int c = 0; c < 3; ++c) {
      ASSERT_LE(std::abs(entries[i][c] - entries[i - 1][c]), 8) << "entry " << i;
    }
  }

  WriteFile(dir / "VEL1.MAP", map);
  program.state.colorMapName = "VEL1.MAP";
  DrawingScreen(2);
  LoadColorMap(program);
  for (int i = 0; i < 256; ++i) {
    const PaletteEntry& e = program.screenPalette[static_cast<std::size_t>(i)];
    const auto& want = entries[static_cast<std::size_t>(i)];
    ASSERT_EQ((std::array<int, 3>{e.red, e.green, e.blue}), want) << "entry " << i;
  }
}

}  // namespace
}  // namespace veldan::test
