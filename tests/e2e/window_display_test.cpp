// The real program in a window on a virtual X display: keys typed with xdotool,
// the window taken with ImageMagick and compared, pixel for pixel, with what the
// headless run of the same keys shows (text frames and graphics snapshots).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/veldan_run.h"
#include "window/expected_pictures.h"

namespace veldan::test {
namespace {

using Clock = std::chrono::steady_clock;

bool Have(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command and returns its standard output (nothing when it failed).
std::optional<std::string> Output(const std::string& command) {
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string out;
  char buffer[65536];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  if (pclose(pipe) != 0) return std::nullopt;
  return out;
}

std::string Quote(const std::string& text) {
  return "'" + text + "'";
}

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // ARGB, opaque
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// A binary PPM (P6, maxval 255), as ImageMagick writes it.
std::optional<Image> ParsePpm(const std::string& data) {
  std::size_t pos = 0;
  auto token = [&]() -> std::string {
    while (pos < data.size()) {
      if (data[pos] == '#') {
        while (pos < data.size() && data[pos] != '\n') ++pos;
      } else if (std::isspace(static_cast<unsigned char>(data[pos]))) {
        ++pos;
      } else {
        break;
      }
    }
    std::size_t start = pos;
    while (pos < data.size() && !std::isspace(static_cast<unsigned char>(data[pos]))) ++pos;
    return data.substr(start, pos - start);
  };
  if (token() != "P6") return std::nullopt;
  Image image;
  image.width = std::atoi(token().c_str());
  image.height = std::atoi(token().c_str());
  if (token() != "255" || image.width <= 0 || image.height <= 0) return std::nullopt;
  ++pos;  // the one blank after the maxval
  const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
  if (data.size() < pos + count * 3) return std::nullopt;
  image.pixels.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const auto r = static_cast<std::uint8_t>(data[pos + i * 3]);
    const auto g = static_cast<std::uint8_t>(data[pos + i * 3 + 1]);
    const auto b = static_cast<std::uint8_t>(data[pos + i * 3 + 2]);
    image.pixels[i] = 0xFF000000u | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
  }
  return image;
}

// One virtual X display of 1600x1200 for the test's lifetime.
class VirtualDisplay {
 public:
  explicit VirtualDisplay(const std::filesystem::path& dir) {
    const std::filesystem::path info = dir / "display.txt";
    pid_ = fork();
    if (pid_ == 0) {
      setsid();
      const std::string inner = "echo \"$DISPLAY\" > " + Quote(info.string() + ".part") +
                                "; echo \"$XAUTHORITY\" >> " + Quote(info.string() + ".part") +
                                "; mv " + Quote(info.string() + ".part") + " " +
                                Quote(info.string()) + "; exec sleep 600";
      execlp("xvfb-run", "xvfb-run", "-a", "-s", "-screen 0 1600x1200x24", "sh", "-c",
             inner.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < deadline && !std::filesystem::exists(info)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!std::filesystem::exists(info)) return;
    const std::string text = ReadFile(info);
    const std::size_t newline = text.find('\n');
    display_ = text.substr(0, newline);
    xauthority_ = text.substr(newline + 1);
    while (!xauthority_.empty() && xauthority_.back() == '\n') xauthority_.pop_back();
  }
  ~VirtualDisplay() {
    if (pid_ > 0) {
      kill(-pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  bool Up() const { return !display_.empty(); }
  // The environment prefix for a command on this display.
  std::string Env() const {
    return "DISPLAY=" + Quote(display_) + " XAUTHORITY=" + Quote(xauthority_) + " ";
  }
  const std::string& Display() const { return display_; }
  const std::string& Xauthority() const { return xauthority_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
  std::string xauthority_;
};

// The program started in a window on the display, in `dir`.
pid_t StartInWindow(const VirtualDisplay& x, const std::filesystem::path& dir) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    std::FILE* in = std::freopen("/dev/null", "r", stdin);
    std::FILE* out = std::freopen((dir / "window-stdout.txt").c_str(), "w", stdout);
    std::FILE* err = std::freopen((dir / "window-stderr.txt").c_str(), "w", stderr);
    if (in == nullptr || out == nullptr || err == nullptr) _exit(126);
    unsetenv("WAYLAND_DISPLAY");
    setenv("DISPLAY", x.Display().c_str(), 1);
    setenv("XAUTHORITY", x.Xauthority().c_str(), 1);
    setenv("VELDAN_DISPLAY", "window", 1);
    setenv("VELDAN_SEED", "7", 1);
    setenv("VELDAN_FREE_BYTES", "5000000", 1);  // the same free space as the headless run
    execl(VELDAN_BINARY, VELDAN_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// How the window differs from a text frame drawn as the window must draw it;
// empty when it does not. Only the cursor, which the transcript does not show,
// may differ: the two bottom pixel rows of one cell.
std::string CompareText(const Image& shot, const Frame& frame) {
  if (shot.width != 640 || shot.height != 400) {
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
          const std::uint32_t got = shot.At(column * 8 + x, row * 16 + y);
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

// A graphics snapshot shown at the largest whole scale that fits 1600x1200.
std::string CompareGraphics(const Image& shot, const Image& frame) {
  const int scale = std::max(1, std::min(1600 / frame.width, 1200 / frame.height));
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

  VirtualDisplay x(dir.path());
  ASSERT_TRUE(x.Up()) << "the virtual display did not start";
  const pid_t program = StartInWindow(x, dir.path());
  const std::optional<std::string> found =
      Output(x.Env() + "timeout 20 xdotool search --sync --name '^VELDAN$'");
  ASSERT_TRUE(found.has_value()) << "no window appeared: " << ReadFile(dir / "window-stderr.txt");
  const std::string window = found->substr(0, found->find('\n'));

  for (std::size_t step = 0; step < keys.size(); ++step) {
    const Frame& frame = reference.frames[step];
    std::string why = "no screenshot";
    const auto deadline = Clock::now() + std::chrono::seconds(15);
    while (Clock::now() < deadline) {
      const std::optional<Image> shot =
          ParsePpm(Output(x.Env() + "import -window " + window + " -depth 8 ppm:- 2>/dev/null")
                       .value_or(""));
      if (shot)
        why = frame.kind == "text" ? CompareText(*shot, frame) : CompareGraphics(*shot, *grid);
      if (why.empty()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_EQ(why, "") << "before key " << step + 1 << " (" << keys[step] << "), frame "
                       << frame.header;
    ASSERT_TRUE(Output(x.Env() + "xdotool windowfocus --sync " + window + " key " + keys[step]))
        << "xdotool failed";
  }

  int status = -1;
  const auto deadline = Clock::now() + std::chrono::seconds(15);
  while (Clock::now() < deadline && waitpid(program, &status, WNOHANG) == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (Clock::now() >= deadline) {
    kill(program, SIGKILL);
    waitpid(program, &status, 0);
    FAIL() << "the program did not end after Q";
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(dir / "window-stderr.txt");
}

}  // namespace
}  // namespace veldan::test
