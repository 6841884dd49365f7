// The hidden-image run (H) end to end: the output file byte by byte, the caption,
// Esc during the display and during the generation, the null output, RLE8 input,
// the pattern wrapping, refused outputs, and random inputs against a plain
// re-implementation of the row algorithm.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/palette/start_palette.h"
#include "support/stereo_reference.h"
#include "support/test_bmp.h"
#include "support/veldan_run.h"

namespace veldan::test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kHeaderBytes = 54;
constexpr std::uint8_t kCaptionColor = 100;

struct Effects {
  std::string zScale = "1";
  int repeat = 0;  // 0: keep the pattern's width
  Symmetry symmetry = Symmetry::kSymm;
  HideType hide = HideType::kNormal;
};

// Keys that set the effects from the start values (SYMM, NORMAL, zScale 1).
std::string EffectKeys(const Effects& e) {
  std::string keys = "Z" + e.zScale + "\n";
  if (e.repeat > 0) keys += "R" + std::to_string(e.repeat) + "\n";
  keys += e.symmetry == Symmetry::kLtr ? "SL" : e.symmetry == Symmetry::kRtl ? "SR" : "SS";
  keys += e.hide == HideType::kInvert ? "TI" : "TN";
  return keys;
}

HiddenRowSettings RowSettings(const Effects& e, int patternWidth) {
  HiddenRowSettings s;
  s.zScale = std::stod(e.zScale);
  s.patternWidth = static_cast<std::int16_t>(patternWidth);
  s.repeatScale = static_cast<std::int16_t>(e.repeat > 0 ? e.repeat : patternWidth);
  s.symmetry = e.symmetry;
  s.hideType = e.hide;
  return s;
}

int RowBytes(int width) {
  return (width + 3) / 4 * 4;
}

// The rows of the hidden image as the plain implementation makes them, bottom
// row first, the pattern's rows repeating upward from its bottom row.
std::vector<Bytes> ExpectedRows(const TestBmp& depth, const TestBmp& pattern,
                                const HiddenRowSettings& settings) {
  std::vector<Bytes> rows;
  for (int r = 0; r < depth.Height(); ++r) {
    Bytes patternRow = pattern.rows[static_cast<std::size_t>(r % pattern.Height())];
    patternRow.resize(2048, 0);
    rows.push_back(
        ReferenceHiddenRow(depth.rows[static_cast<std::size_t>(r)], patternRow, settings));
  }
  return rows;
}

Bytes FileRow(const std::string& file, std::int32_t offBits, int width, int r) {
  const std::size_t at = static_cast<std::size_t>(offBits) +
                         static_cast<std::size_t>(r) * static_cast<std::size_t>(RowBytes(width));
  return Bytes(file.begin() + static_cast<std::ptrdiff_t>(at),
               file.begin() + static_cast<std::ptrdiff_t>(at) + width);
}

// A colour table as a file holds it: blue, green, red, reserved.
std::string TableBytes(const Palette& palette) {
  std::string bytes;
  for (const PaletteEntry& e : palette) {
    for (std::uint8_t b : {e.blue, e.green, e.red, e.reserved})
      bytes.push_back(static_cast<char>(b));
  }
  return bytes;
}

class HiddenImageTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteDriverFile(dir.path()); }

  void Write(const std::string& name, const TestBmp& bmp) { WriteFile(dir / name, bmp.Bytes()); }
  // Title key, the keys before H, H, the mode, the palette keys; then quit.
  RunResult RunH(const std::string& before, char mode, const std::string& afterMode,
                 const std::string& paletteKeys = "x") {
    RunResult result = RunVeldan(
        dir.path(), " " + before + "H" + std::string(1, mode) + afterMode + paletteKeys + "Q");
    EXPECT_EQ(result.exitStatus, 0) << result.stdoutText.substr(0, 4000) << result.stderrText;
    return result;
  }
  std::string Output(const std::string& name = "HIDDEN.BMP") { return ReadFile(dir / name); }

  // Checks every row of `file` against `expected`: rows above the bottom fifth
  // exactly, rows in it exactly but for caption pixels on the screen.
  void ExpectRows(const std::string& file, const TestBmp& depth, const std::vector<Bytes>& expected,
                  int screenWidth, int screenHeight, int rows = -1) {
    if (rows < 0) rows = depth.Height();
    int captionPixels = 0;
    for (int r = 0; r < rows; ++r) {
      const int y = depth.Height() - 1 - r;
      const Bytes got = FileRow(file, 1078, depth.Width(), r);
      const Bytes& want = expected[static_cast<std::size_t>(r)];
      if (!(y > 0.8 * depth.Height()) || y >= screenHeight) {
        ASSERT_EQ(got, want) << "picture row " << y;
        continue;
      }
      for (int x = 0; x < depth.Width(); ++x) {
        const auto i = static_cast<std::size_t>(x);
        if (got[i] == want[i]) continue;
        ASSERT_TRUE(got[i] == kCaptionColor && x < screenWidth)
            << "picture row " << y << " x " << x << ": " << int(got[i]) << " not " << int(want[i]);
        ++captionPixels;
      }
    }
    // The caption's top row is 0.91 of the height; below the screen nothing is
    // read back.
    if (rows == depth.Height() && std::nearbyint(0.91 * depth.Height()) < screenHeight) {
      EXPECT_GT(captionPixels, 0);
    }
  }

  TempDir dir;
};

// A depth map with plateaus and slopes, and a pattern of random dots that never
// use the caption's colour, so that caption pixels can be told apart.
TestBmp DepthMap(int width, int height, std::mt19937& rng) {
  std::uniform_int_distribution<int> value(0, 255);
  const int cx = width / 2 + value(rng) % 20 - 10;
  const int cy = height / 2;
  const int r = std::min(width, height) / 3;
  const int level = value(rng);
  return MakeTestBmp(width, height, [&](int x, int y) -> std::uint8_t {
    const int dx = x - cx;
    const int dy = y - cy;
    if (dx * dx + dy * dy < r * r) return static_cast<std::uint8_t>(level);
    if (std::abs(dx) < r / 3) return static_cast<std::uint8_t>((y * 7 + x) % 256);
    return 0;
  });
}

TestBmp DotPattern(int width, int height, std::mt19937& rng) {
  std::uniform_int_distribution<int> value(0, 254);
  TestBmp bmp = MakeTestBmp(width, height, [&](int, int) -> std::uint8_t {
    const int v = value(rng);
    return static_cast<std::uint8_t>(v >= kCaptionColor ? v + 1 : v);
  });
  for (int i = 0; i < 256; ++i) {
    bmp.table[static_cast<std::size_t>(i)] =
        PaletteEntry{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                     static_cast<std::uint8_t>(i * 7), 0};
  }
  return bmp;
}

TEST_F(HiddenImageTest, WritesTheHeaderRowsWithFillerAndTheStartPaletteAsColourTable) {
  std::mt19937 rng(1);
  TestBmp depth = DepthMap(61, 50, rng);
  // The depth map's own table must not reach the output: only ScreenPalette does.
  for (auto& e : depth.table) e = PaletteEntry{1, 2, 3, 4};
  const TestBmp pattern = DotPattern(40, 30, rng);
  Write("TORUS.BMP", depth);
  Write("PT1.BMP", pattern);
  RunH("", '0', "");

  const std::string out = Output();
  const std::string in = depth.Bytes();
  ASSERT_EQ(out.size(), 1078u + 50u * 64u);
  EXPECT_EQ(U16At(out, 0), 0x4D42);
  EXPECT_EQ(U32At(out, 2), 1078u + 50u * 64u);  // bfSize
  EXPECT_EQ(U32At(out, 6), 0u);
  EXPECT_EQ(U32At(out, 10), 1078u);
  // The info header is the depth map's, field for field.
  EXPECT_EQ(out.substr(14, 40), in.substr(14, 40));
  // No palette was chosen since start-up: the table is the start palette the
  // screen showed, not 256 black entries.
  EXPECT_EQ(out.substr(kHeaderBytes, 1024), TableBytes(StartPaletteTable()));
  for (int r = 0; r < 50; ++r) {
    const std::size_t filler = 1078 + static_cast<std::size_t>(r) * 64 + 61;
    EXPECT_EQ(out.substr(filler, 3), std::string(3, '\0')) << "row " << r;
  }
  ExpectRows(out, depth, ExpectedRows(depth, pattern, RowSettings({}, 40)), 320, 200);
}

TEST_F(HiddenImageTest, CaptionIsInTheBottomFifthOfTheFileAndGuideMarksAreNot) {
  // A flat depth map over a pattern without colour 100 or 15: every 100 in the
  // file is the caption's, and the guide marks (15) appear nowhere.
  std::mt19937 rng(2);
  const TestBmp depth = MakeTestBmp(300, 200, [](int, int) -> std::uint8_t { return 0; });
  TestBmp pattern = MakeTestBmp(50, 20, [](int x, int y) -> std::uint8_t {
    return static_cast<std::uint8_t>(20 + (x * 3 + y) % 60);
  });
  Write("TORUS.BMP", depth);
  Write("PT1.BMP", pattern);
  RunH("", '0', "");
  const std::string out = Output();
  std::vector<int> captionRows;
  for (int r = 0; r < 200; ++r) {
    const Bytes row = FileRow(out, 1078, 300, r);
    for (std::uint8_t p : row) ASSERT_NE(p, 15) << "row " << r;
    if (std::find(row.begin(), row.end(), kCaptionColor) != row.end()) {
      captionRows.push_back(199 - r);
    }
  }
  // Mode 0 writes in size 2 from row 182 (200 x 0.91) down to row 197.
  ASSERT_FALSE(captionRows.empty());
  EXPECT_EQ(*std::min_element(captionRows.begin(), captionRows.end()), 182);
  EXPECT_LE(*std::max_element(captionRows.begin(), captionRows.end()), 197);
  EXPECT_GE(*std::max_element(captionRows.begin(), captionRows.end()), 193);
}

TEST_F(HiddenImageTest, FilePaletteChosenInTheLoopIsThePatternsTable) {
  std::mt19937 rng(3);
  const TestBmp depth = DepthMap(32, 20, rng);
  const TestBmp pattern = DotPattern(32, 8, rng);
  Write("TORUS.BMP", depth);
  Write("PT1.BMP", pattern);
  RunH("", '0', "", "Ox");
  const std::string out = Output();
  for (int i = 0; i < 256; ++i) {
    const auto& e = pattern.table[static_cast<std::size_t>(i)];
    const std::size_t at = kHeaderBytes + static_cast<std::size_t>(i) * 4;
    ASSERT_EQ(static_cast<std::uint8_t>(out[at]), e.blue) << i;
    ASSERT_EQ(static_cast<std::uint8_t>(out[at + 1]), e.green) << i;
    ASSERT_EQ(static_cast<std::uint8_t>(out[at + 2]), e.red) << i;
    ASSERT_EQ(out[at + 3], '\0') << i;
  }
}

TEST_F(HiddenImageTest, EscDuringTheDisplayStillGeneratesEveryRow) {
  std::mt19937 rng(4);
  const TestBmp depth = DepthMap(45, 40, rng);
  const TestBmp pattern = DotPattern(35, 16, rng);
  Write("TORUS.BMP", depth);
  Write("PT1.BMP", pattern);
  RunH("", '0', "");
  const std::string whole = Output();
  fs::remove(dir / "HIDDEN.BMP");
  RunH("", '0', "{poll 5}{Esc}");
  EXPECT_EQ(Output(), whole);
}

TEST_F(HiddenImageTest, EscDuringTheGenerationKeepsTheRowsWrittenAndThePalette) {
  std::mt19937 rng(5);
  const TestBmp depth = DepthMap(45, 40, rng);
  const TestBmp pattern = DotPattern(35, 16, rng);
  Write("TORUS.BMP", depth);
  Write("PT1.BMP", pattern);
  RunH("", '0', "");
  const std::string whole = Output();
  // The display checks for a key after each of its 40 rows; the 40 + 7th check
  // comes after the generation's 7th row.
  RunH("", '0', "{poll 46}{Esc}", "Ox");
  const std::string cut = Output();
  ASSERT_EQ(cut.size(), 1078u + 7u * 48u);
  EXPECT_EQ(cut.substr(0, kHeaderBytes),
            whole.substr(0, kHeaderBytes));  // the whole picture's header
  EXPECT_EQ(cut.substr(1078), whole.substr(1078, 7 * 48));
  EXPECT_NE(cut.substr(kHeaderBytes, 1024), std::string(1024, '\0'));  // the palette chosen
  // A run stopped with Esc has still ended: D then O displays the output.
  RunResult shown = RunVeldan(dir.path(), " H0{poll 41}{Esc}xDO0xQ");
  EXPECT_EQ(shown.FindText("Hidden Output File Has Not Been Created Yet!!"), nullptr);
  int graphicsFrames = 0;
  for (const Frame& f : shown.frames) graphicsFrames += f.kind == "graphics";
  EXPECT_GE(graphicsFrames, 2);
  EXPECT_EQ(shown.exitStatus, 0);
}

// Rows made ahead on workers give the screens and the file of rows made in turn,
// wherever Esc comes (before the first row, at a block's edges, in the bottom
// fifth, near the top), with rows whose inputs are their own (the repeat as wide
// as the pattern) and rows that read what the row before left (a repeat wider
// than the pattern).
TEST_F(HiddenImageTest, RowsMadeAheadMatchRowsMadeInTurnWhereverEscComes) {
  std::mt19937 rng(11);
  const TestBmp depth = DepthMap(300, 120, rng);
  Write("TORUS.BMP", depth);
  Write("PT1.BMP", DotPattern(35, 16, rng));
  for (const std::string repeat : {"", "R50\n"}) {
    // The display checks for a key after each of its 120 rows.
    for (const std::string esc :
         {"", "{poll 120}{Esc}", "{poll 135}{Esc}", "{poll 136}{Esc}", "{poll 137}{Esc}",
          "{poll 140}{Esc}", "{poll 200}{Esc}", "{poll 238}{Esc}"}) {
      std::string want;
      std::string wantScreens;
      for (const char* workers : {"0", "1", "3", "7"}) {
        RunOptions options;
        options.env["VELDAN_ROW_WORKERS"] = workers;
        options.env["VELDAN_COLORS"] = "1";
        options.env["VELDAN_FREE_BYTES"] = "104857600";
        const fs::path shots = dir / (std::string("shots") + workers);
        fs::remove_all(shots);
        fs::create_directory(shots);
        options.env["VELDAN_SNAPSHOTS"] = shots.string();
        const RunResult run = RunVeldan(dir.path(), " " + repeat + "H0" + esc + "OxQ", options);
        ASSERT_EQ(run.exitStatus, 0) << workers << " workers, Esc " << esc << run.stderrText;
        ASSERT_TRUE(fs::exists(shots / "0001.png"));
        // The screens: the transcript and every graphics frame's pixels.
        std::string screens = run.stdoutText;
        for (int frame = 1; fs::exists(shots / (std::to_string(10000 + frame).substr(1) + ".png"));
             ++frame) {
          screens += ReadFile(shots / (std::to_string(10000 + frame).substr(1) + ".png"));
        }
        if (want.empty()) {
          want = Output();
          wantScreens = screens;
          continue;
        }
        EXPECT_EQ(Output(), want) << workers << " workers, repeat " << repeat << " Esc " << esc;
        EXPECT_TRUE(screens == wantScreens) << workers << " workers, Esc " << esc;
      }
      if (esc.empty()) {
        EXPECT_EQ(want.size(), 1078u + 120u * 300u);
      }
    }
  }
}

TEST_F(HiddenImageTest, NullOutputDrawsButStoresNothing) {
  std::mt19937 rng(6);
  Write("TORUS.BMP", DepthMap(40, 30, rng));
  Write("PT1.BMP", DotPattern(40, 10, rng));
  for (const std::string name : {"NUL", "nul"}) {
    RunResult result = RunH("CO" + name + "\n", '0', "");
    EXPECT_FALSE(fs::exists(dir / "HIDDEN.BMP")) << name;
    EXPECT_FALSE(fs::exists(dir / name)) << name;
    bool graphics = false;
    for (const Frame& f : result.frames) graphics = graphics || f.kind == "graphics";
    EXPECT_TRUE(graphics) << name;
  }
  // outputCreated is set: D then O goes ahead, reads the empty NUL and fails.
  RunResult shown = RunVeldan(dir.path(), " CONUL\nH0xIO");
  EXPECT_EQ(shown.FindText("Hidden Output File Has Not Been Created Yet!!"), nullptr);
  EXPECT_EQ(shown.exitStatus, 100);
}

TEST_F(HiddenImageTest, Rle8DepthMapGivesTheSameFileAsItsUncompressedTwin) {
  std::mt19937 rng(7);
  TestBmp depth = DepthMap(77, 60, rng);
  const TestBmp pattern = DotPattern(50, 25, rng);
  Write("PT1.BMP", pattern);
  Write("TORUS.BMP", depth);
  RunH("", '0', "");
  const std::string plain = Output();
  depth.headers.info.biCompression = 1;
  Write("TORUS.BMP", depth);
  RunH("", '0', "");
  const std::string fromRle = Output();
  EXPECT_EQ(U32At(fromRle, 30), 0u);  // written uncompressed
  EXPECT_EQ(fromRle, plain);
}

TEST_F(HiddenImageTest, HundredRowPatternWrapsUnderA480RowDepthMap) {
  // Pattern row r (from the bottom) holds the value r everywhere, so a flat
  // depth map shows which pattern row made each picture row.
  const TestBmp depth = MakeTestBmp(40, 480, [](int, int) -> std::uint8_t { return 0; });
  const TestBmp pattern =
      MakeTestBmp(30, 100, [](int, int y) -> std::uint8_t { return static_cast<std::uint8_t>(y); });
  Write("TORUS.BMP", depth);
  Write("PT1.BMP", pattern);
  RunH("", '2', "");
  const std::string out = Output();
  ASSERT_EQ(out.size(), 1078u + 480u * 40u);
  for (int r = 0; r < 480; ++r) {
    for (std::uint8_t p : FileRow(out, 1078, 40, r)) {
      ASSERT_TRUE(p == r % 100 || (p == kCaptionColor && 479 - r > 384)) << "row " << r;
    }
  }
}

TEST_F(HiddenImageTest, RefusesAnOutputThatIsAFileTheRunReads) {
  std::mt19937 rng(8);
  Write("TORUS.BMP", DepthMap(40, 30, rng));
  Write("PT1.BMP", DotPattern(40, 10, rng));
  fs::create_symlink("TORUS.BMP", dir / "LINK.BMP");
  fs::create_hard_link(dir / "PT1.BMP", dir / "HARD.BMP");
  WriteFile(dir / "VEL1.MAP", "1 2 3\r\n");  // chosen as the colour map at start
  const std::string torus = ReadFile(dir / "TORUS.BMP");
  const std::string pt1 = ReadFile(dir / "PT1.BMP");
  const std::string map = ReadFile(dir / "VEL1.MAP");
  const std::string driver = ReadFile(dir / "SVGA256.BGI");
  struct Case {
    std::string output;
    std::string message;
  };
  const Case cases[] = {
      {"TORUS.BMP", "is the same file as the input TORUS.BMP"},
      {"./TORUS.BMP", "is the same file as the input TORUS.BMP"},
      {"LINK.BMP", "is the same file as the input TORUS.BMP"},
      {"PT1.BMP", "is the same file as the pattern PT1.BMP"},
      {"HARD.BMP", "is the same file as the pattern PT1.BMP"},
      // M reads the colour map at the palette keys; every start of graphics the driver.
      {"VEL1.MAP", "is the same file as the colour map VEL1.MAP"},
      {"SVGA256.BGI", "is the same file as the graphics driver SVGA256.BGI"},
  };
  for (const Case& c : cases) {
    // After the refusal's key the menu is back; I then O shows the output was
    // never created.
    RunResult result = RunVeldan(dir.path(), " CO" + c.output + "\nH IOxQ");
    const Frame* refusal = result.FindText(c.message);
    ASSERT_NE(refusal, nullptr) << c.output << "\n" << result.stdoutText;
    for (const Frame& f : result.frames) EXPECT_NE(f.kind, "graphics") << c.output;
    EXPECT_NE(result.FindText("Hidden Output File Has Not Been Created Yet!!"), nullptr)
        << c.output;
    EXPECT_EQ(ReadFile(dir / "TORUS.BMP"), torus) << c.output;
    EXPECT_EQ(ReadFile(dir / "PT1.BMP"), pt1) << c.output;
    EXPECT_EQ(ReadFile(dir / "VEL1.MAP"), map) << c.output;
    EXPECT_EQ(ReadFile(dir / "SVGA256.BGI"), driver) << c.output;
    EXPECT_EQ(result.exitStatus, 0) << c.output;
  }
}

TEST_F(HiddenImageTest, RefusesADepthMapWiderThanARow) {
  // 2049 pixels do not fit the row buffer: no graphics, no output file.
  std::mt19937 rng(9);
  Write("TORUS.BMP", MakeTestBmp(2049, 2, [](int x, int) -> std::uint8_t { return x % 7; }));
  Write("PT1.BMP", DotPattern(40, 10, rng));
  RunResult result = RunVeldan(dir.path(), " H Q");
  EXPECT_NE(result.FindText("TORUS.BMP is 2049 pixels wide:"), nullptr) << result.stdoutText;
  for (const Frame& f : result.frames) EXPECT_NE(f.kind, "graphics");
  EXPECT_FALSE(fs::exists(dir / "HIDDEN.BMP"));
  EXPECT_EQ(result.exitStatus, 0);
}

TEST_F(HiddenImageTest, TopDownDepthMapIsRefusedBeforeAnythingIsMade) {
  std::mt19937 rng(10);
  TestBmp depth = MakeTestBmp(40, 3, [](int, int) -> std::uint8_t { return 0; });
  depth.headers.info.biHeight = -3;  // rows stored top-down
  Write("TORUS.BMP", depth);
  Write("PT1.BMP", DotPattern(40, 10, rng));
  // The key after H answers the refusal; then the menu quits.
  const RunResult run = RunVeldan(dir.path(), " H Q");
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  EXPECT_NE(run.FindText("TORUS.BMP stores its rows top-down."), nullptr);
  EXPECT_NE(run.FindText("VELDAN reads bottom-up files (veldan-render reads it)."), nullptr);
  for (const Frame& frame : run.frames) EXPECT_EQ(frame.header.find("graphics"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir / "HIDDEN.BMP"));
}

TEST_F(HiddenImageTest, ShortColourTableOfTheDepthMapGivesAWholeTableAndRowsAfterIt) {
  // bfOffBits 118 leaves the depth map room for 16 entries; the output still has
  // the full table of the pattern's colours and its rows after it, at 1078.
  std::mt19937 rng(11);
  TestBmp depth = DepthMap(36, 30, rng);
  depth.headers.file.bfOffBits = 118;
  const TestBmp pattern = DotPattern(36, 12, rng);
  Write("TORUS.BMP", depth);
  Write("PT1.BMP", pattern);
  RunH("", '0', "", "Ox");
  const std::string out = Output();
  ASSERT_EQ(out.size(), 1078u + 30u * 36u);
  EXPECT_EQ(U32At(out, 2), 1078u + 30u * 36u);
  EXPECT_EQ(U32At(out, 10), 1078u);
  Palette table{};
  std::copy(pattern.table.begin(), pattern.table.end(), table.begin());
  EXPECT_EQ(out.substr(kHeaderBytes, 1024), TableBytes(table));
  const std::vector<Bytes> expected = ExpectedRows(depth, pattern, RowSettings({}, 36));
  for (int r = 0; r < 30; ++r) {
    if (29 - r > 24) continue;  // the caption's rows
    EXPECT_EQ(FileRow(out, 1078, 36, r), expected[static_cast<std::size_t>(r)]) << "row " << r;
  }
}

TEST_F(HiddenImageTest, MatchesThePlainImplementationOnRandomInputsAndSettings) {
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<int> pick(0, 1 << 20);
  const char* zScales[] = {"0", "0.5", "1", "1.5", "2", "0.37", "1.25"};
  for (int i = 0; i < 10; ++i) {
    int width = 30 + pick(rng) % 420;
    if (width % 4 == 0) ++width;
    const int height = 20 + pick(rng) % 230;  // some taller than mode 0's 200 rows
    const int patternWidth = 30 + pick(rng) % 90;
    const int patternHeight = 1 + pick(rng) % 40;
    Effects effects;
    effects.zScale = zScales[pick(rng) % 7];
    effects.repeat = 30 + pick(rng) % (patternWidth - 29);
    effects.symmetry = static_cast<Symmetry>(pick(rng) % 3);
    effects.hide = pick(rng) % 2 ? HideType::kInvert : HideType::kNormal;
    TestBmp depth = DepthMap(width, height, rng);
    depth.headers.info.biCompression = pick(rng) % 2;
    const TestBmp pattern = DotPattern(patternWidth, patternHeight, rng);
    Write("TORUS.BMP", depth);
    Write("PT1.BMP", pattern);
    SCOPED_TRACE("case " + std::to_string(i) + ": " + std::to_string(width) + "x" +
                 std::to_string(height) + (depth.headers.info.biCompression == 1 ? " RLE8" : "") +
                 " pattern " + std::to_string(patternWidth) + "x" + std::to_string(patternHeight) +
                 " keys " + EffectKeys(effects));
    RunH(EffectKeys(effects), '0', "");
    const std::string out = Output();
    ASSERT_EQ(out.size(), 1078u + static_cast<std::size_t>(height * RowBytes(width)));
    ExpectRows(out, depth, ExpectedRows(depth, pattern, RowSettings(effects, patternWidth)), 320,
               200);
  }
}

}  // namespace
}  // namespace veldan::test
