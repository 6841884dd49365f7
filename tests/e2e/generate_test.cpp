// The standard files end to end: a fresh folder made by veldan-init goes straight
// to a menu with every start file found and makes a hidden image with H; G then I
// and G then P write their files and change the settings shown.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>
#include <string>

#include "pc/font8x8.h"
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

TEST(GenerateEndToEnd, VeldanInitKeepsAForeignDriverFileButSaysHowToMendIt) {
  TempDir dir;
  WriteFile(dir / "SVGA256.BGI", "a driver of some other program\r\n\x1a");
  const fs::path log = dir / "init.log";
  const std::string command = std::string("'") + VELDAN_INIT_BINARY + "' '" + dir.path().string() +
                              "' >'" + log.string() + "' 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const std::string said = ReadFile(log);
  EXPECT_NE(said.find("SVGA256.BGI is not this program's driver file"), std::string::npos) << said;
  EXPECT_NE(said.find("veldan-init --force"), std::string::npos) << said;
  EXPECT_EQ(ReadFile(dir / "SVGA256.BGI"), "a driver of some other program\r\n\x1a");
  EXPECT_TRUE(fs::exists(dir / "TORUS.BMP")) << "the other files are written all the same";
  Init(dir.path(), "--force");
  EXPECT_EQ(Init(dir.path()).find("not this program's"), std::string::npos);
}

// The words of a manual page without its macros and font changes, blanks dropped.
std::string ManPageLetters(const std::string& roff) {
  std::string letters;
  std::istringstream in(roff);
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with(".TH") || line.starts_with(".nh") || line.starts_with(".br") ||
        line.starts_with(".PP") || line.starts_with(".TP")) {
      continue;
    }
    if (line.starts_with(".")) line = line.substr(std::min(line.size(), line.find(' ')));
    for (std::size_t i = 0; i < line.size(); ++i) {
      const char c = line[i];
      if (c == '\\' && i + 1 < line.size()) {
        const char next = line[++i];
        if (next == 'f') ++i;
        if (next == '-') letters += '-';
        if (next == 'e') letters += '\\';
        continue;
      }
      if (c != ' ' && c != '"') letters += c;
    }
  }
  return letters;
}

TEST(GenerateEndToEnd, VeldanInitWritesTheManualPageAsVeldanDoc) {
  TempDir dir;
  Init(dir.path());
  const std::string doc = ReadFile(dir / "VELDAN.DOC");
  std::istringstream lines(doc);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "VELDAN(6)");
  std::string letters;
  int count = 1;
  while (std::getline(lines, line)) {
    ++count;
    EXPECT_LE(line.size(), 80u) << "line " << count << ": " << line;
    EXPECT_EQ(line.find('\t'), std::string::npos) << line;
    for (char c : line) {
      if (c != ' ' && c != '"') letters += c;
    }
  }
  // Every word of the page and nothing else, in its order: one source for both.
  EXPECT_EQ(letters, ManPageLetters(ReadFile(fs::path(VELDAN_SOURCE_DIR) / "man" / "veldan.6")));
  for (const char* heading : {"\nNAME\n", "\nKEYS\n", "\n   Palette keys\n", "\nFILES\n"}) {
    EXPECT_NE(doc.find(heading), std::string::npos) << heading;
  }
  EXPECT_NE(doc.find("\n       H      Hide the input"), std::string::npos) << "a tagged paragraph";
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

// A snapshot's pixels, lit or black.
struct Lit {
  int width = 0;
  int height = 0;
  std::vector<bool> lit;
  bool At(int x, int y) const { return lit[static_cast<std::size_t>(y) * width + x]; }
};

Lit ReadLit(const fs::path& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  Lit out;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    ADD_FAILURE() << "cannot read " << path;
    return out;
  }
  image.format = PNG_FORMAT_GRAY;
  std::vector<std::uint8_t> grey(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, grey.data(), 0, nullptr) == 0) {
    ADD_FAILURE() << "cannot decode " << path;
  }
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  for (std::uint8_t g : grey) out.lit.push_back(g != 0);
  png_image_free(&image);
  return out;
}

// Whether the lit pixels of rows top..top+7 are exactly those of `text` in the 8x8 font,
// centred on x (and nothing else lit in those rows).
bool ShowsLine(const Lit& shot, int x, int top, const std::string& text) {
  const int left = x - 4 * static_cast<int>(text.size());
  for (int y = 0; y < 8; ++y) {
    for (int px = 0; px < shot.width; ++px) {
      const int i = (px - left) / 8;
      bool want = false;
      if (px >= left && i < static_cast<int>(text.size())) {
        const auto row = Glyph8x8(static_cast<std::uint8_t>(
            text[static_cast<std::size_t>(i)]))[static_cast<std::size_t>(y)];
        want = (row & (0x80u >> ((px - left) % 8))) != 0;
      }
      if (shot.At(px, top + y) != want) return false;
    }
  }
  return true;
}

TEST(GenerateEndToEnd, GThenIWarnsOfAMessageTheMapCutsThenMakesItAsBefore) {
  struct Case {
    char mode;
    int width, height;
    std::string message;
    bool cut;
  };
  const Case kCases[] = {
      {'2', 640, 480, "ABCDEFGHIJ", true},
      {'0', 320, 200, "Hello, VELDAN!", true},
      {'2', 640, 480, "ABCDEFGHI", false},  // its box is wider, its glyphs are not
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.message);
    TempDir dir;
    InitFolder(dir.path());
    fs::create_directories(dir / "snaps");
    RunOptions options;
    options.env["VELDAN_SNAPSHOTS"] = (dir / "snaps").string();
    // A cut message takes a key at the warning; then a key leaves the palette keys.
    const std::string warningKey = c.cut ? "{Up}" : "";
    const RunResult run = RunVeldan(
        dir.path(), " GI" + std::string(1, c.mode) + "M" + c.message + "\n" + warningKey + "xQ",
        options);
    ASSERT_EQ(run.exitLine, 0) << run.stdoutText.substr(0, 3000);
    EXPECT_TRUE(MenuShows(run, "Input: VELDAN.BMP"));

    // The graphics frames: the shape menu, the line's keys, the warning, the palette keys.
    int graphics = 0;
    for (const Frame& f : run.frames) graphics += f.kind == "graphics";
    const int lineKeys = static_cast<int>(c.message.size()) + 1;
    ASSERT_EQ(graphics, 1 + lineKeys + (c.cut ? 1 : 0) + 1);
    if (c.cut) {
      char name[16];
      std::snprintf(name, sizeof name, "%04d.png", 1 + lineKeys + 1);
      const Lit warning = ReadLit(dir / "snaps" / name);
      ASSERT_EQ(warning.width, c.width);
      const int cx = (c.width - 1) / 2;
      const int cy = (c.height - 1) / 2;
      EXPECT_TRUE(ShowsLine(warning, cx, cy - 5 - 4, "Message is wider than the picture:"));
      EXPECT_TRUE(ShowsLine(warning, cx, cy + 5 - 4, "it will be cut -- press a key"));
      int lit = 0;
      for (bool b : warning.lit) lit += b;
      int inLines = 0;
      for (int y = cy - 9; y < cy + 9; ++y) {
        for (int x = 0; x < c.width; ++x) inLines += warning.At(x, y);
      }
      EXPECT_EQ(lit, inLines) << "only the two lines are on the screen";
    }
    // The depth map is the message at depth 10, some of its glyphs' pixels lost when cut.
    const std::string file = ReadFile(dir / "VELDAN.BMP");
    ASSERT_EQ(file.size(), 1078u + static_cast<std::size_t>(c.width) * c.height);
    std::set<int> values(file.begin() + 1078, file.end());
    EXPECT_EQ(values, (std::set<int>{0, 10}));
    const int size = (c.width - 1) / 64;
    long glyphPixels = 0;
    for (char ch : c.message) {
      for (std::uint8_t row : Glyph8x8(static_cast<std::uint8_t>(ch))) {
        glyphPixels += std::popcount(row) * size * size;
      }
    }
    EXPECT_EQ(std::count(file.begin() + 1078, file.end(), 10) < glyphPixels, c.cut);
  }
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

// A generator's file must not destroy what its command reads: the colour map (M at
// the palette keys) and the graphics driver. Its own earlier file may be replaced.
TEST(GenerateEndToEnd, GeneratorRefusesToMakeTheColourMapOrTheDriver) {
  struct Case {
    const char* what;
    std::string setUp;   // keys before the generator, from the menu
    std::string link;    // a name linked to SVGA256.BGI beforehand, if any
    std::string script;  // the generator's keys
    std::string message;
  };
  const Case kCases[] = {
      {"G I over the colour map", "CCVELDAN.BMP\n", "", "GI",
       "The file VELDAN.BMP is the same file as the colour map VELDAN.BMP."},
      {"G P over the colour map", "CCPTVELDAN.BMP\n", "", "GP",
       "The file PTVELDAN.BMP is the same file as the colour map PTVELDAN.BMP."},
      {"G C over the driver", "", "VELDAN.MAP", "GC",
       "The file VELDAN.MAP is the same file as the graphics driver SVGA256.BGI."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    Init(dir.path());
    WriteFile(dir / "VELDAN.BMP", "an earlier depth map");
    WriteFile(dir / "PTVELDAN.BMP", "an earlier pattern");
    if (!c.link.empty()) fs::create_hard_link(dir / "SVGA256.BGI", dir / c.link);
    const std::string driver = ReadFile(dir / "SVGA256.BGI");
    const RunResult run = RunVeldan(dir.path(), " " + c.setUp + c.script + " Q");
    EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
    EXPECT_NE(run.FindText(c.message), nullptr) << run.stdoutText;
    for (const Frame& f : run.frames) EXPECT_NE(f.kind, "graphics");
    EXPECT_EQ(ReadFile(dir / "VELDAN.BMP"), "an earlier depth map");
    EXPECT_EQ(ReadFile(dir / "PTVELDAN.BMP"), "an earlier pattern");
    EXPECT_EQ(ReadFile(dir / "SVGA256.BGI"), driver);
  }
}

TEST(GenerateEndToEnd, SecondGThenIReplacesTheDepthMapItMadeFirst) {
  TempDir dir;
  Init(dir.path());
  const RunResult run = RunVeldan(dir.path(), " GI0TxGI0TxQ");
  EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
  EXPECT_EQ(run.FindText("is the same file as"), nullptr);
  EXPECT_EQ(ReadFile(dir / "VELDAN.BMP").size(), 1078u + 320u * 200u);  // mode 0
}

}  // namespace
}  // namespace veldan::test
