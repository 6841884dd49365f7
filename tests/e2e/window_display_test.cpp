// The real program in a window on a virtual X display: keys typed with xdotool,
// the window taken with ImageMagick and compared, pixel for pixel, with what the
// headless run of the same keys shows (text frames and graphics snapshots).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/veldan_run.h"
#include "support/x_display.h"
#include "window/expected_pictures.h"

namespace veldan::test {
namespace {

using Clock = std::chrono::steady_clock;

// How the window differs from a text frame drawn as the window must draw it at
// `scale`; empty when it does not. Only the cursor, which the transcript does not
// show, may differ: the two bottom pixel rows of one cell.
std::string CompareText(const Image& shot, const Frame& frame, int scale) {
  if (shot.width != 640 * scale || shot.height != 400 * scale) {
    return "window is " + std::to_string(shot.width) + "x" + std::to_string(shot.height);
  }
  int cursorCells = 0;
  std::string firstWrong;
  for (int row = 0; row < 25; ++row) {
    const std::string& line = frame.lines.at(static_cast<std::size_t>(row));
    const std::string& colors = frame.colors.at(static_cast<std::size_t>(row));
    for (int column = 0; column < 80; ++column) {
      const auto ch = static_cast<std::uint8_t>(
          column < static_cast<int>(line.size()) ? line[static_cast<std::size_t>(column)] : ' ');
      const auto attr = static_cast<std::uint8_t>(
          std::stoi(std::string(1, colors.at(static_cast<std::size_t>(column))), nullptr, 16));
      bool plain = true;
      bool asCursor = true;
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
          const std::uint32_t got = shot.At((column * 8 + x) * scale, (row * 16 + y) * scale);
          plain = plain && got == ExpectedCellPixel(ch, attr, x, y, false);
          asCursor = asCursor && got == ExpectedCellPixel(ch, attr, x, y, true);
        }
      }
      if (plain) continue;
      if (asCursor && ++cursorCells == 1) continue;
      if (firstWrong.empty()) {
        firstWrong = "cell " + std::to_string(column + 1) + "," + std::to_string(row + 1) + " ('" +
                     std::string(1, static_cast<char>(ch)) + "') differs";
      }
    }
  }
  return firstWrong;
}

// A graphics snapshot shown at a whole `scale` filling the window.
std::string CompareGraphics(const Image& shot, const Image& frame, int scale) {
  if (shot.width != frame.width * scale || shot.height != frame.height * scale) {
    return "window is " + std::to_string(shot.width) + "x" + std::to_string(shot.height) +
           ", want scale " + std::to_string(scale) + " of " + std::to_string(frame.width) + "x" +
           std::to_string(frame.height);
  }
  int wrong = 0;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) wrong += shot.At(x, y) != frame.At(x / scale, y / scale);
  }
  return wrong == 0 ? "" : std::to_string(wrong) + " pixels differ";
}

TEST(WindowDisplayE2eTest, TheWindowShowsWhatTheHeadlessRunShowsForTheSameKeys) {
  for (const char* tool : {"xvfb-run", "xdotool", "import", "convert"}) {
    if (!Have(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  TempDir dir;
  InitFolder(dir.path());
  // A colour map of our own, so that every cell of the grid has its own colour.
  std::string map;
  for (int i = 0; i < 256; ++i) {
    map += std::to_string(i) + " " + std::to_string(255 - i) + " " + std::to_string(i * 7 % 256) +
           "\r\n";
  }
  WriteFile(dir / "VEL1.MAP", map);
  // Title key, display the colour map in mode 1 (640x400, shown at scale 2),
  // any key to leave the grid, quit.
  const std::vector<std::string> keys = {"space", "d", "c", "1", "space", "q"};
  std::filesystem::create_directories(dir / "snaps");
  RunOptions options;
  options.env = {{"VELDAN_COLORS", "1"},
                 {"VELDAN_SNAPSHOTS", (dir / "snaps").string()},
                 {"VELDAN_SEED", "7"},
                 {"VELDAN_FREE_BYTES", "5000000"}};
  const RunResult reference = RunVeldan(dir.path(), " dc1 q", options);
  ASSERT_EQ(reference.exitLine, 0) << reference.stdoutText;
  ASSERT_GE(reference.frames.size(), keys.size()) << reference.stdoutText;
  std::vector<std::string> kinds;
  for (std::size_t i = 0; i < keys.size(); ++i) kinds.push_back(reference.frames[i].kind);
  ASSERT_EQ(kinds, (std::vector<std::string>{"text", "text", "text", "text", "graphics", "text"}));
  const std::optional<Image> grid =
      ParsePpm(Output("convert " + Quote((dir / "snaps" / "0001.png").string()) + " -depth 8 ppm:-")
                   .value_or(""));
  ASSERT_TRUE(grid.has_value()) << "no graphics snapshot";

  // On 1600x1200 the window opens at twice the text screen, 1280x800, and keeps
  // that size: mode 1's 640x400 shows at scale 2 in it.
  VirtualDisplay x(dir.path(), 1600, 1200);
  ASSERT_TRUE(x.Up()) << "the virtual display did not start";
  const pid_t program = StartInWindow(x, dir.path());
  const std::string window = FindWindow(x);
  ASSERT_NE(window, "") << "no window appeared: " << ReadFile(dir / "window-stderr.txt");

  for (std::size_t step = 0; step < keys.size(); ++step) {
    const Frame& frame = reference.frames[step];
    std::string why = "no screenshot";
    const auto deadline = Clock::now() + std::chrono::seconds(15);
    while (Clock::now() < deadline) {
      const std::optional<Image> shot = x.Screenshot(window);
      if (shot)
        why =
            frame.kind == "text" ? CompareText(*shot, frame, 2) : CompareGraphics(*shot, *grid, 2);
      if (why.empty()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_EQ(why, "") << "before key " << step + 1 << " (" << keys[step] << "), frame "
                       << frame.header;
    ASSERT_TRUE(TypeKeys(x, window, keys[step])) << "xdotool failed";
  }

  const std::optional<int> status = WaitForExit(program, 15);
  ASSERT_TRUE(status.has_value()) << "the program did not end after Q";
  EXPECT_EQ(*status, 0) << ReadFile(dir / "window-stderr.txt");
}

// The characters a text screen in the window shows at `scale`, read back from the
// pixels by the font: a cell's lit pixels are those that are not black. Rows are
// joined by '\n' with trailing blanks removed; a cell no glyph matches (the
// cursor's, most often) is '?'.
std::string ReadScreenText(const Image& shot, int scale) {
  std::string text;
  for (int row = 0; row < 25; ++row) {
    std::string line;
    for (int column = 0; column < 80; ++column) {
      std::array<std::uint8_t, 8> lit{};
      for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
          const std::uint32_t pixel = shot.At((column * 8 + x) * scale, (row * 16 + y * 2) * scale);
          if (pixel != 0xFF000000u) lit[y] |= static_cast<std::uint8_t>(0x80 >> x);
        }
      }
      char found = '?';
      for (int code = 32; code < 127 && found == '?'; ++code) {
        const auto glyph = Glyph8x8(static_cast<std::uint8_t>(code));
        if (std::equal(lit.begin(), lit.end(), glyph.begin())) found = static_cast<char>(code);
      }
      line += found;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    text += line + '\n';
  }
  return text;
}

// Waits up to 15 s for the window to show text containing `needle`; returns the
// text last read.
std::string WaitForText(const VirtualDisplay& x, const std::string& window,
                        const std::string& needle, int scale) {
  std::string text;
  const auto deadline = Clock::now() + std::chrono::seconds(15);
  while (Clock::now() < deadline) {
    if (const std::optional<Image> shot = x.Screenshot(window)) {
      text = ReadScreenText(*shot, scale);
      if (text.find(needle) != std::string::npos) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return text;
}

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Geometry&) const = default;
};

std::optional<Geometry> WindowGeometry(const VirtualDisplay& x, const std::string& window) {
  const std::optional<std::string> out =
      Output(x.Env() + "xdotool getwindowgeometry --shell " + window);
  if (!out) return std::nullopt;
  Geometry g;
  std::istringstream lines(*out);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string name = line.substr(0, eq);
    const int value = std::atoi(line.c_str() + eq + 1);
    if (name == "X") g.x = value;
    if (name == "Y") g.y = value;
    if (name == "WIDTH") g.width = value;
    if (name == "HEIGHT") g.height = value;
  }
  return g;
}

// The picture shrunk to a coarse grid of block averages, so that two smooth
// shrinkings of the same random dots can be compared.
std::optional<Image> Coarse(const std::string& convertInput) {
  return ParsePpm(Output("convert " + convertInput + " -scale 40x32! -depth 8 ppm:-").value_or(""));
}

// A 1024x768 desktop, as on a small laptop: the window first opens at the text
// screen's own 640x400 and keeps that size whatever it shows.
class SmallDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"xvfb-run", "xdotool", "import", "convert"}) {
      if (!Have(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    InitFolder(dir_.path());
  }
  TempDir dir_;
};

TEST_F(SmallDesktopTest, ModeSixIsShownWholeInAWindowThatKeepsItsSizeAndPlace) {
  std::filesystem::create_directories(dir_ / "snaps");
  RunOptions options;
  options.env = {{"VELDAN_SNAPSHOTS", (dir_ / "snaps").string()},
                 {"VELDAN_SEED", "7"},
                 {"VELDAN_FREE_BYTES", "5000000"}};
  const RunResult reference = RunVeldan(dir_.path(), "xH6xq", options);
  ASSERT_EQ(reference.exitLine, 0) << reference.stdoutText;
  const std::string snapshot = (dir_ / "snaps" / "0001.png").string();
  ASSERT_TRUE(std::filesystem::exists(snapshot)) << reference.stdoutText;

  VirtualDisplay x(dir_.path(), 1024, 768);
  ASSERT_TRUE(x.Up()) << "the virtual display did not start";
  const pid_t program = StartInWindow(x, dir_.path());
  const std::string window = FindWindow(x);
  ASSERT_NE(window, "") << ReadFile(dir_ / "window-stderr.txt");
  ASSERT_NE(WaitForText(x, window, "VELDAN", 1).find("VELDAN"), std::string::npos);
  const std::optional<Geometry> first = WindowGeometry(x, window);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->width, 640);
  EXPECT_EQ(first->height, 400);

  ASSERT_TRUE(TypeKeys(x, window, "x h 6"));
  // In the palette loop the picture is still: 1280x1024 shrunk to 500x400 in the
  // middle of the window, black bars of 70 pixels left and right.
  std::string why = "no screenshot";
  const std::optional<Image> want = Coarse(Quote(snapshot));
  ASSERT_TRUE(want.has_value());
  const auto deadline = Clock::now() + std::chrono::seconds(15);
  while (Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::optional<Image> shot = x.Screenshot(window);
    if (!shot || shot->width != 640 || shot->height != 400) continue;
    const std::filesystem::path saved = dir_ / "mode6.ppm";
    Output(x.Env() + "import -window " + window + " " + Quote(saved.string()));
    int bars = 0;
    for (int y = 0; y < 400; ++y) {
      for (int dx = 0; dx < 70; ++dx) {
        bars += shot->At(dx, y) != 0xFF000000u;
        bars += shot->At(639 - dx, y) != 0xFF000000u;
      }
    }
    const std::optional<Image> got = Coarse(Quote(saved.string()) + " -crop 500x400+70+0 +repage");
    if (!got) continue;
    int far = 0;
    for (std::size_t i = 0; i < got->pixels.size(); ++i) {
      for (int shift : {0, 8, 16}) {
        const int a = static_cast<int>((got->pixels[i] >> shift) & 0xFF);
        const int b = static_cast<int>((want->pixels[i] >> shift) & 0xFF);
        if (std::abs(a - b) > 40) ++far;
      }
    }
    why = bars != 0  ? std::to_string(bars) + " pixels in the black bars"
          : far > 10 ? std::to_string(far) + " coarse blocks differ from the snapshot"
                     : "";
    if (why.empty()) break;
  }
  EXPECT_EQ(why, "");
  const std::optional<Geometry> inGraphics = WindowGeometry(x, window);
  ASSERT_TRUE(inGraphics.has_value());
  EXPECT_EQ(*inGraphics, *first) << "the window moved or changed size for graphics";
  EXPECT_GE(inGraphics->x, 0);
  EXPECT_GE(inGraphics->y, 0);
  EXPECT_LE(inGraphics->x + inGraphics->width, 1024);
  EXPECT_LE(inGraphics->y + inGraphics->height, 768);

  ASSERT_TRUE(TypeKeys(x, window, "x"));
  EXPECT_NE(WaitForText(x, window, "CURRENT SETTINGS", 1).find("CURRENT SETTINGS"),
            std::string::npos);
  EXPECT_EQ(WindowGeometry(x, window), first) << "back at the menu";
  ASSERT_TRUE(TypeKeys(x, window, "q"));
  EXPECT_EQ(WaitForExit(program, 15), std::optional<int>(0));
}

TEST_F(SmallDesktopTest, ARuntimeErrorStaysOnViewUntilAKey) {
  VirtualDisplay x(dir_.path(), 1024, 768);
  ASSERT_TRUE(x.Up()) << "the virtual display did not start";
  const pid_t program = StartInWindow(x, dir_.path());
  const std::string window = FindWindow(x);
  ASSERT_NE(window, "") << ReadFile(dir_ / "window-stderr.txt");
  // A depth map that ends inside its headers.
  WriteFile(dir_ / "CUT.BMP", ReadFile(dir_ / "TORUS.BMP").substr(0, 30));
  ASSERT_TRUE(TypeKeys(x, window, "x c i C U T period B M P Return h"));
  const std::string text = WaitForText(x, window, "Runtime error 100", 1);
  EXPECT_NE(text.find("Runtime error 100"), std::string::npos) << text;
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  int status = 0;
  EXPECT_EQ(waitpid(program, &status, WNOHANG), 0) << "the window closed before a key";
  ASSERT_TRUE(TypeKeys(x, window, "space"));
  EXPECT_EQ(WaitForExit(program, 15), std::optional<int>(100));
  EXPECT_NE(ReadFile(dir_ / "window-stderr.txt").find("Runtime error 100"), std::string::npos);
}

TEST_F(SmallDesktopTest, ShiftPageUpReadsBackTheColourListAndAnotherKeyReturns) {
  VirtualDisplay x(dir_.path(), 1024, 768);
  ASSERT_TRUE(x.Up()) << "the virtual display did not start";
  const pid_t program = StartInWindow(x, dir_.path());
  const std::string window = FindWindow(x);
  ASSERT_NE(window, "") << ReadFile(dir_ / "window-stderr.txt");
  ASSERT_TRUE(TypeKeys(x, window, "x i i"));
  ASSERT_NE(WaitForText(x, window, "Pause", 1).find("Pause"), std::string::npos);
  ASSERT_TRUE(TypeKeys(x, window, "space"));
  const std::string live = WaitForText(x, window, "Col:255 R:", 1);
  ASSERT_NE(live.find("Col:255 R:"), std::string::npos) << live;
  std::string keys;
  for (int page = 0; page < 11; ++page) keys += "shift+Prior ";
  ASSERT_TRUE(TypeKeys(x, window, keys));
  const std::string back = WaitForText(x, window, "Col:  0 R:", 1);
  EXPECT_NE(back.find("Col:  0 R:"), std::string::npos) << back;
  EXPECT_EQ(back.find("Col:255 R:"), std::string::npos) << back;
  // Any other key shows the live screen again and is not the program's: the
  // information screen still waits for its key.
  ASSERT_TRUE(TypeKeys(x, window, "space"));
  EXPECT_EQ(WaitForText(x, window, "Col:255 R:", 1), live);
  ASSERT_TRUE(TypeKeys(x, window, "space"));
  EXPECT_NE(WaitForText(x, window, "CURRENT SETTINGS", 1).find("CURRENT SETTINGS"),
            std::string::npos);
  ASSERT_TRUE(TypeKeys(x, window, "q"));
  EXPECT_EQ(WaitForExit(program, 15), std::optional<int>(0));
}

TEST_F(SmallDesktopTest, PauseHoldsTheProgramUntilAKeyThatIsUsedUp) {
  VirtualDisplay x(dir_.path(), 1024, 768);
  ASSERT_TRUE(x.Up()) << "the virtual display did not start";
  const pid_t program = StartInWindow(x, dir_.path());
  const std::string window = FindWindow(x);
  ASSERT_NE(window, "") << ReadFile(dir_ / "window-stderr.txt");
  const std::string title = WaitForText(x, window, "VELDAN", 1);
  ASSERT_TRUE(TypeKeys(x, window, "Pause x"));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const std::optional<Image> held = x.Screenshot(window);
  ASSERT_TRUE(held.has_value());
  EXPECT_EQ(ReadScreenText(*held, 1), title) << "the key that ends the pause is used up";
  ASSERT_TRUE(TypeKeys(x, window, "x"));
  EXPECT_NE(WaitForText(x, window, "CURRENT SETTINGS", 1).find("CURRENT SETTINGS"),
            std::string::npos);
  ASSERT_TRUE(TypeKeys(x, window, "q"));
  EXPECT_EQ(WaitForExit(program, 15), std::optional<int>(0));
}

// The colour-map grid in a window with room for more than its pixels: 640x480 at twice
// its size, where each cell's last line, which the next cell cuts on the screen, is
// drawn whole by the window in the rows left to it; 1024x768 at its own size, where
// nothing is cut and the window shows the screen exactly.
// Why the window's picture of the 640x480 colour grid (map: cell p's blue value p*7 mod
// 256) is not the screen at `scale` with every cell's blue line whole: "" when it is.
// Cell (i, j) stands on the screen at (40i, 30j); its blue line "B<n>" at row 24 is cut
// after 6 rows (by the cell below, or the screen's edge). The window draws it again on
// the cell's colour from row 23, the blank row the green line leaves, so that its seven
// lit rows fit at the picture's own scale; everything else is the screen scaled.
std::string GridReads(const Image& shot, const Image& screen, int scale, int originX, int originY) {
  const auto blueLine = [](int p) {
    std::string line(1, 'B');  // appended: GCC 12 warns falsely on "B" + string
    return line.append(std::to_string(p * 7 % 256));
  };
  const auto at = [&shot](int x, int y) { return static_cast<std::size_t>(y * shot.width + x); };
  std::vector<bool> own(static_cast<std::size_t>(shot.width * shot.height), false);
  for (int j = 0; j < 16; ++j) {
    for (int i = 0; i < 16; ++i) {
      const std::string text = blueLine(16 * j + i);
      const int left = originX + 40 * scale * i;
      const int top = originY + (30 * j + 23) * scale;
      const std::uint32_t paper = shot.At(left, top);
      for (int y = 0; y < 7 * scale; ++y) {
        for (int px = 0; px < 8 * scale * static_cast<int>(text.size()); ++px) {
          own[at(left + px, top + y)] = true;
          const auto row = Glyph8x8(static_cast<std::uint8_t>(text[static_cast<std::size_t>(
              px / (8 * scale))]))[static_cast<std::size_t>(y / scale)];
          const bool lit = (row & (0x80u >> (px / scale % 8))) != 0;
          if ((shot.At(left + px, top + y) != paper) != lit) {
            std::string why = "cell ";
            why += std::to_string(16 * j + i);
            why += " does not read ";
            return why + text;
          }
        }
      }
    }
  }
  int wrong = 0;
  for (int y = 0; y < shot.height; ++y) {
    for (int px = 0; px < shot.width; ++px) {
      if (own[at(px, y)]) continue;
      const bool inPicture =
          px >= originX && px < originX + 640 * scale && y >= originY && y < originY + 480 * scale;
      const std::uint32_t want =
          inPicture ? screen.At((px - originX) / scale, (y - originY) / scale) : 0xFF000000u;
      wrong += shot.At(px, y) != want;
    }
  }
  return wrong == 0 ? "" : std::to_string(wrong) + " pixels differ from the screen";
}

// Waits up to 15 s for a screenshot of `window` of the size given that `check` passes:
// what the last one had wrong, "" when one passed.
template <typename Check>
std::string ShotPasses(const VirtualDisplay& x, const std::string& window, int width, int height,
                       Check check) {
  std::string why = "no screenshot of the window's size";
  const auto deadline = Clock::now() + std::chrono::seconds(15);
  while (Clock::now() < deadline && !why.empty()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::optional<Image> shot = x.Screenshot(window);
    if (shot && shot->width == width && shot->height == height) why = check(*shot);
  }
  return why;
}

TEST(WindowDisplayE2eTest, GridValuesCutOnTheScreenAreWholeInTheWindow) {
  for (const char* tool : {"xvfb-run", "xdotool", "import", "convert"}) {
    if (!Have(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  TempDir dir;
  InitFolder(dir.path());
  std::string map;
  for (int i = 0; i < 256; ++i) {
    map += std::to_string(i) + " " + std::to_string(255 - i) + " " + std::to_string(i * 7 % 256) +
           "\r\n";
  }
  WriteFile(dir / "VEL1.MAP", map);
  std::filesystem::create_directories(dir / "snaps");
  RunOptions options;
  options.env = {{"VELDAN_SNAPSHOTS", (dir / "snaps").string()},
                 {"VELDAN_SEED", "7"},
                 {"VELDAN_FREE_BYTES", "5000000"}};
  const RunResult reference = RunVeldan(dir.path(), " dc2 dc4 q", options);
  ASSERT_EQ(reference.exitLine, 0) << reference.stdoutText;
  const auto snapshot = [&](const char* name) {
    return ParsePpm(Output("convert " + Quote((dir / "snaps" / name).string()) + " -depth 8 ppm:-")
                        .value_or(""));
  };
  const std::optional<Image> grid2 = snapshot("0001.png");
  const std::optional<Image> grid4 = snapshot("0002.png");
  ASSERT_TRUE(grid2 && grid4) << "no graphics snapshots";

  struct Case {
    int displayWidth, displayHeight;
    int windowWidth, windowHeight;  // the text screen at the largest whole scale that fits
    int textScale;                  // that scale
    int scale;                      // 640x480's in that window
  };
  // 1400x900: 1280x800, where 640x480 is at its own size; 2000x1300: 1920x1200, twice.
  for (const Case& c : {Case{1400, 900, 1280, 800, 2, 1}, Case{2000, 1300, 1920, 1200, 3, 2}}) {
    SCOPED_TRACE(c.displayWidth);
    // Each display tells its name in a folder of its own.
    const std::filesystem::path own = dir / ("display-" + std::to_string(c.displayWidth));
    std::filesystem::create_directories(own);
    VirtualDisplay x(own, c.displayWidth, c.displayHeight);
    ASSERT_TRUE(x.Up()) << "the virtual display did not start";
    const pid_t program = StartInWindow(x, dir.path());
    const std::string window = FindWindow(x);
    ASSERT_NE(window, "") << ReadFile(dir / "window-stderr.txt");
    ASSERT_NE(WaitForText(x, window, "VELDAN", c.textScale).find("VELDAN"), std::string::npos);

    ASSERT_TRUE(TypeKeys(x, window, "space d c 2"));
    const int originX = (c.windowWidth - 640 * c.scale) / 2;
    const int originY = (c.windowHeight - 480 * c.scale) / 2;
    EXPECT_EQ(ShotPasses(x, window, c.windowWidth, c.windowHeight,
                         [&](const Image& shot) {
                           return GridReads(shot, *grid2, c.scale, originX, originY);
                         }),
              "");
    // 1024x768 at its own size, centred: nothing is cut, nothing drawn over it.
    ASSERT_TRUE(TypeKeys(x, window, "space d c 4"));
    const int left = (c.windowWidth - 1024) / 2;
    const int top = (c.windowHeight - 768) / 2;
    EXPECT_EQ(ShotPasses(
                  x, window, c.windowWidth, c.windowHeight,
                  [&](const Image& shot) {
                    int wrong = 0;
                    for (int y = 0; y < shot.height; ++y) {
                      for (int px = 0; px < shot.width; ++px) {
                        const bool in = px >= left && px < left + 1024 && y >= top && y < top + 768;
                        wrong +=
                            shot.At(px, y) != (in ? grid4->At(px - left, y - top) : 0xFF000000u);
                      }
                    }
                    return wrong == 0 ? std::string() : std::to_string(wrong) + " pixels differ";
                  }),
              "");
    ASSERT_TRUE(TypeKeys(x, window, "space q"));
    EXPECT_EQ(WaitForExit(program, 15), std::optional<int>(0));
  }
}

}  // namespace
}  // namespace veldan::test
