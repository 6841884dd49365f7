// The standard files end to end: a fresh folder made by veldan-init goes straight
// to a menu with every start file found and makes a hidden image with H; G then I
// and G then P write their files and change the settings shown.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "support/veldan_run.h"

namespace veldan::test {
namespace {

namespace fs = std::filesystem;

std::uint32_t U32(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) {
    v = (v << 8) | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
  }
  return v;
}

// The settings lines of the main menu, from its last text frame.
bool MenuShows(const RunResult& run, const std::string& text) {
  return run.FindText(text) != nullptr;
}

std::string Init(const fs::path& dir, const std::string& options = "") {
  const fs::path log = dir.parent_path() / (dir.filename().string() + ".log");
  const std::string command = std::string("'") + VELDAN_INIT_BINARY + "' " + options + " '" +
                              dir.string() + "' >'" + log.string() + "' 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);
  return ReadFile(log);
}

TEST(GenerateEndToEnd, FreshFolderReachesTheMenuWithEveryStartFileAndHMakesAHiddenImage) {
  TempDir dir;
  InitFolder(dir.path());
  // Title key, H, mode 2, O for the pattern's own palette, a key to leave, Q.
  const RunResult run = RunVeldan(dir.path(), " H2OxQ");
  ASSERT_EQ(run.exitLine, 0) << run.stdoutText.substr(0, 3000) << run.stderrText;
  ASSERT_GE(run.frames.size(), 2u);
  EXPECT_EQ(run.FindText("-->Need to Generate/Change"), nullptr);
  EXPECT_TRUE(MenuShows(run, "Input: TORUS.BMP"));
  EXPECT_TRUE(MenuShows(run, "Pattern: PT1.BMP"));
  EXPECT_TRUE(MenuShows(run, "Repeat Scale: 112"));
  EXPECT_TRUE(MenuShows(run, "Color Map: VEL1.MAP"));

  const std::string out = ReadFile(dir / "HIDDEN.BMP");
  ASSERT_EQ(out.size(), 1078u + 640u * 480u);
  const auto pixel = [&](int x, int y) {
    return static_cast<std::uint8_t>(out[1078 + static_cast<std::size_t>((479 - y) * 640 + x)]);
  };
  // The palette chosen with O is the tile's own, and the output carries it.
  const std::string tile = ReadFile(dir / "PT1.BMP");
  EXPECT_EQ(out.substr(54, 1024), tile.substr(54, 1024));
  // Above the torus the picture is flat: it repeats every 112 pixels exactly.
  // Across the torus the repeat shortens, so the row no longer does.
  int flatDiffer = 0;
  int torusDiffer = 0;
  for (int x = 0; x + 112 < 640; ++x) {
    flatDiffer += pixel(x, 10) != pixel(x + 112, 10);
    torusDiffer += pixel(x, 239) != pixel(x + 112, 239);
  }
  EXPECT_EQ(flatDiffer, 0);
  EXPECT_GT(torusDiffer, 100);
  std::set<int> values(out.begin() + 1078, out.end());
  EXPECT_GT(values.size(), 200u);
}

TEST(GenerateEndToEnd, VeldanInitKeepsFilesAlreadyThereUnlessForced) {
  TempDir dir;
  WriteFile(dir / "PT1.BMP", "mine");
  const std::string first = Init(dir.path());
  EXPECT_EQ(ReadFile(dir / "PT1.BMP"), "mine");
  EXPECT_NE(first.find("kept"), std::string::npos) << first;
  for (const char* name : {"SVGA256.BGI", "TORUS.BMP", "VEL1.MAP"}) {
    EXPECT_TRUE(fs::exists(dir / name)) << name;
  }
  const std::string torus = ReadFile(dir / "TORUS.BMP");
  Init(dir.path(), "--force");
  EXPECT_NE(ReadFile(dir / "PT1.BMP"), "mine");
  EXPECT_EQ(ReadFile(dir / "TORUS.BMP"), torus);
}

TEST(GenerateEndToEnd, GThenISavesTheScreenAsVeldanBmpAndMakesItTheInput) {
  struct Case {
    char mode;
    int width, height;
  };
  for (const Case& c : {Case{'2', 640, 480}, Case{'6', 1280, 1024}}) {
    SCOPED_TRACE(std::string("mode ") + c.mode);
    TempDir dir;
    InitFolder(dir.path());
    WriteFile(dir / "VELDAN.BMP", std::string(3000000, 'x'));  // replaced without a question
    const RunResult run = RunVeldan(dir.path(), std::string(" GI") + c.mode + "TxQ");
    ASSERT_EQ(run.exitLine, 0) << run.stdoutText.substr(0, 3000);
    const std::string file = ReadFile(dir / "VELDAN.BMP");
    const std::size_t size = 1078u + static_cast<std::size_t>(c.width * c.height);
    ASSERT_EQ(file.size(), size);
    EXPECT_EQ(U32(file, 2), size);
    EXPECT_EQ(U32(file, 18), static_cast<std::uint32_t>(c.width));
    EXPECT_EQ(U32(file, 22), static_cast<std::uint32_t>(c.height));
    // Both sizes tile exactly with the test pattern: the first stored row is the
    // bottom screen row (cells 240..255), the last the top row (cells 0..15).
    const int cw = c.width / 16;
    for (int x = 0; x < c.width; ++x) {
      ASSERT_EQ(static_cast<std::uint8_t>(file[1078 + static_cast<std::size_t>(x)]), 240 + x / cw);
      ASSERT_EQ(static_cast<std::uint8_t>(file[size - static_cast<std::size_t>(c.width - x)]),
                x / cw);
    }
    EXPECT_TRUE(MenuShows(run, "Input: VELDAN.BMP"));
  }
}

TEST(GenerateEndToEnd, GThenIWithATypedMessage) {
  TempDir dir;
  InitFolder(dir.path());
  const RunResult run = RunVeldan(dir.path(), " GI0MHi\nxQ");
  ASSERT_EQ(run.exitLine, 0) << run.stdoutText.substr(0, 3000);
  const std::string file = ReadFile(dir / "VELDAN.BMP");
  ASSERT_EQ(file.size(), 65078u);
  std::set<int> values(file.begin() + 1078, file.end());
  EXPECT_EQ(values, (std::set<int>{0, 10}));
}

TEST(GenerateEndToEnd, GThenPWritesThePatternAndSetsTheRepeatScale) {
  TempDir dir;
  InitFolder(dir.path());
  const RunResult run = RunVeldan(dir.path(), " GP6xQ");
  ASSERT_EQ(run.exitLine, 0) << run.stdoutText.substr(0, 3000);
  const std::string file = ReadFile(dir / "PTVELDAN.BMP");
  ASSERT_EQ(file.size(), 11078u);
  EXPECT_TRUE(MenuShows(run, "Pattern: PTVELDAN.BMP"));
  EXPECT_TRUE(MenuShows(run, "Repeat Scale: 100"));
  // The middle row (image row 50, stored 49th from the bottom) is the plain ramp.
  const std::size_t middle = 1078 + 49 * 100;
  for (int c = 0; c < 100; ++c) {
    ASSERT_EQ(static_cast<std::uint8_t>(file[middle + static_cast<std::size_t>(c)]),
              (50 - c + 256) % 256);
  }
}

}  // namespace
}  // namespace veldan::test
