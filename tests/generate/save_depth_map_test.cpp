// G then I: VELDAN.BMP as the screen left it, bottom row first, with the palette
// chosen last, and the settings it changes.
#include "screens/generate/save_depth_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/bmp/bmp_headers.h"
#include "core/shapes/shapes.h"
#include "generate/generate_fixture.h"

namespace veldan::test {
namespace {

std::int32_t I32At(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) {
    v = (v << 8) | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
  }
  return static_cast<std::int32_t>(v);
}
std::uint16_t U16(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                    static_cast<std::uint8_t>(bytes[at + 1]) << 8);
}

class SaveDepthMapTest : public GenerateTest {
 protected:
  // Mode key, shape keys, then the keys of the palette loop.
  std::string Save(const std::string& keys) {
    Type(keys);
    SaveDepthMap(program);
    return ReadFile(dir / "VELDAN.BMP");
  }
  // Pixel row `r` of the file (0 = the first stored row).
  static std::string FileRow(const std::string& file, int width, int r) {
    return file.substr(1078 + static_cast<std::size_t>(r) * static_cast<std::size_t>(width),
                       static_cast<std::size_t>(width));
  }
  // The screen row y of a shape drawn on its own, as a string.
  static std::string ShapeRow(const std::vector<std::uint8_t>& pixels, int width, int y) {
    const auto at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    return std::string(pixels.begin() + static_cast<std::ptrdiff_t>(at),
                       pixels.begin() + static_cast<std::ptrdiff_t>(at + width));
  }
  std::vector<std::uint8_t> TestPatternOf(int mode) {
    VirtualPc other;
    TestPresenter quiet{other};
    GraphicsDevice device{other, quiet};
    const VideoModeSize size = ModeSize(mode);
    other.framebuffer.SetMode(size.width, size.height, StartPalette());
    DrawTestPattern(device);
    return {other.framebuffer.Pixels().begin(), other.framebuffer.Pixels().end()};
  }
};

TEST_F(SaveDepthMapTest, FileIsTheScreenSizeWithTheStandardHeader) {
  struct Case {
    char modeKey;
    int width, height;
    std::size_t size;
  };
  for (const Case& c : {Case{'0', 320, 200, 65078}, Case{'2', 640, 480, 308278},
                        Case{'5', 640, 350, 1078 + 640 * 350}, Case{'6', 1280, 1024, 1311798}}) {
    SCOPED_TRACE(std::string("mode ") + c.modeKey);
    const std::string file = Save(std::string(1, c.modeKey) + "Dx");
    ASSERT_EQ(file.size(), c.size);
    EXPECT_EQ(U16(file, 0), 0x4D42);
    EXPECT_EQ(I32At(file, 2), static_cast<std::int32_t>(c.size));  // bfSize
    EXPECT_EQ(I32At(file, 6), 0);                                  // both reserved words
    EXPECT_EQ(I32At(file, 10), 1078);
    EXPECT_EQ(I32At(file, 14), 40);
    EXPECT_EQ(I32At(file, 18), c.width);
    EXPECT_EQ(I32At(file, 22), c.height);
    EXPECT_EQ(U16(file, 26), 1);
    EXPECT_EQ(U16(file, 28), 8);
    EXPECT_EQ(I32At(file, 30), 0);
    EXPECT_EQ(I32At(file, 34), c.width * c.height);
    EXPECT_EQ(I32At(file, 38), 0);
    EXPECT_EQ(I32At(file, 42), 0);
    EXPECT_EQ(I32At(file, 46), 256);
    EXPECT_EQ(I32At(file, 50), 0);
    // The headers written stay the current picture; the file is the input now.
    EXPECT_EQ(program.inputHeaders.info.biWidth, c.width);
    EXPECT_EQ(program.inputHeaders.info.biHeight, c.height);
    EXPECT_EQ(program.inputHeaders.info.biSizeImage, c.width * c.height);
    EXPECT_EQ(program.state.inputName, "VELDAN.BMP");
    EXPECT_FALSE(graphics.Active());
  }
}

TEST_F(SaveDepthMapTest, RowsRunBottomUpWithoutTheProgressMarksOrTheMessage) {
  const std::string file = Save("0Tx");
  const std::vector<std::uint8_t> shape = TestPatternOf(0);
  for (int r = 0; r < 200; ++r) {
    ASSERT_EQ(FileRow(file, 320, r), ShapeRow(shape, 320, 199 - r)) << "file row " << r;
  }
  // The screen during the palette loop carries both; the file has neither.
  ASSERT_EQ(presenter.graphicsScreens.size(), 3u);  // mode menu, shape menu, palette loop
  const Snapshot& shown = presenter.graphicsScreens[2];
  ASSERT_TRUE(shown.graphics);
  for (int y = 0; y < 200; ++y) EXPECT_EQ(shown.At(0, y), y % 256) << "mark at " << y;
  int message = 0;
  for (int y = 16; y < 24; ++y) {
    for (int x = 0; x < 320; ++x) message += shown.At(x, y) == 12;
  }
  EXPECT_GT(message, 50);
}

TEST_F(SaveDepthMapTest, PaletteWrittenIsTheOneTheLoopLeaves) {
  program.screenPaletteChosen = true;  // as after a palette key in an earlier run
  for (int i = 0; i < 256; ++i) {
    program.screenPalette[static_cast<std::size_t>(i)] =
        PaletteEntry{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                     static_cast<std::uint8_t>(i * 3), 0};
  }
  const Palette before = program.screenPalette;
  std::string file = Save("0Sx");
  const auto table = [](const Palette& p) {
    std::string bytes;
    for (const PaletteEntry& e : p) {
      for (std::uint8_t b : {e.blue, e.green, e.red, e.reserved}) bytes.push_back(char(b));
    }
    return bytes;
  };
  EXPECT_EQ(file.substr(54, 1024), table(before));

  // A palette key changes ScreenPalette; that is what goes into the file.
  file = Save("0S5x");
  EXPECT_NE(program.screenPalette, before);
  EXPECT_EQ(file.substr(54, 1024), table(program.screenPalette));
}

TEST_F(SaveDepthMapTest, KeyWithoutShapeStillSavesTheFlatMapOverAnOldFile) {
  WriteFile(dir / "VELDAN.BMP", std::string(100000, 'z'));
  program.state.inputName = "TORUS.BMP";
  program.state.patternName = "PT1.BMP";
  program.state.repeatScale = 77;
  const std::string file = Save("0?x");
  ASSERT_EQ(file.size(), 65078u);
  EXPECT_EQ(std::count(file.begin() + 1078, file.end(), '\0'), 64000);
  EXPECT_EQ(program.state.inputName, "VELDAN.BMP");
  EXPECT_EQ(program.state.patternName, "PT1.BMP");
  EXPECT_EQ(program.state.repeatScale, 77);
}

TEST_F(SaveDepthMapTest, FileThatCannotBeCreatedEndsTheProgramWithItsErrorNumber) {
  std::filesystem::create_directory(dir / "VELDAN.BMP");
  Type("0Dx");
  int code = -1;
  try {
    SaveDepthMap(program);
  } catch (const ProgramExit& exit) {
    code = exit.code;
  }
  EXPECT_EQ(code, 5);
  EXPECT_EQ(program.state.inputName, "VELDAN.BMP");
}

}  // namespace
}  // namespace veldan::test
