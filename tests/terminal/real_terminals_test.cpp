// The program in real terminal emulators on a virtual X server (xterm as a VT340,
// mlterm, kitty), typed at with xdotool and judged by screenshots: the hidden
// image in real pixels and many colours, with the picture's shape, or in block
// symbols when asked for them; and after it the menu exactly as it was before.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "support/veldan_run.h"
#include "terminal/screenshot.h"

extern char** environ;

namespace veldan::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Env = std::map<std::string, std::string>;

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::string_view rest(path);
  while (!rest.empty()) {
    std::size_t colon = rest.find(':');
    fs::path candidate = fs::path(std::string(rest.substr(0, colon))) / program;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return false;
}

// This process's environment with `changes` applied (an empty value removes).
std::vector<std::string> MakeEnv(const Env& changes) {
  Env all;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry(*e);
    std::size_t eq = entry.find('=');
    if (eq != std::string::npos) all[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (const auto& [name, value] : changes) {
    if (value.empty()) {
      all.erase(name);
    } else {
      all[name] = value;
    }
  }
  std::vector<std::string> env;
  for (const auto& [name, value] : all) env.push_back(name + "=" + value);
  return env;
}

// A process of ours, ended (and reaped) with the object.
class Child {
 public:
  // `keepFd` stays open in the child (for Xvfb's -displayfd); its stdout goes to
  // `out` when that is not -1, else to /dev/null.
  Child(const std::vector<std::string>& args, const Env& env, int keepFd = -1, int out = -1) {
    std::vector<std::string> envStrings = MakeEnv(env);
    pid_ = fork();
    if (pid_ != 0) return;
    setpgid(0, 0);  // its own group, so that what it starts ends with it
    int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(out != -1 ? out : null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    for (int fd = 3; fd < 256; ++fd) {
      if (fd != keepFd) close(fd);
    }
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    execvpe(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  ~Child() {
    if (pid_ <= 0) return;
    if (!exited_) {
      kill(-pid_, SIGTERM);
      kill(pid_, SIGTERM);
    }
    Wait(std::chrono::seconds(5));
    if (!exited_) {
      kill(-pid_, SIGKILL);
      Wait(std::chrono::seconds(5));
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // The exit status once the process has ended within `limit`.
  std::optional<int> Wait(std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (!exited_) {
      int status = 0;
      pid_t done = waitpid(pid_, &status, WNOHANG);
      if (done == pid_ || done < 0) {
        exited_ = true;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        break;
      }
      if (Clock::now() >= deadline) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return status_;
  }

 private:
  pid_t pid_ = -1;
  bool exited_ = false;
  int status_ = -1;
};

// Runs a short command to its end and returns what it wrote (nothing on failure).
std::optional<std::string> Capture(const std::vector<std::string>& args, const Env& env) {
  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  std::vector<std::string> limited = {"timeout", "20"};
  limited.insert(limited.end(), args.begin(), args.end());
  std::string out;
  std::optional<int> status;
  {
    Child child(limited, env, -1, fds[1]);
    close(fds[1]);
    char buffer[65536];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) {
      out.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    status = child.Wait(std::chrono::seconds(25));
  }
  if (status != 0) return std::nullopt;
  return out;
}

// A virtual X server on a display number of its own choosing.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    int fds[2];
    if (pipe(fds) != 0) return;
    server_ = std::make_unique<Child>(
        std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                 "1100x800x24", "-nolisten", "tcp"},
        Env{}, fds[1]);
    close(fds[1]);
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) name_ = ":" + number;
  }
  // Empty when no server could start.
  const std::string& Name() const { return name_; }

 private:
  std::unique_ptr<Child> server_;
  std::string name_;
};

struct TerminalKind {
  std::string name;         // the program
  std::string windowClass;  // how xdotool finds its window
};

const TerminalKind kXterm{"xterm", "xterm"};
const TerminalKind kMlterm{"mlterm", "mlterm"};
const TerminalKind kKitty{"kitty", "kitty"};

// 100 x 40 cells at the top left, running `script`.
std::vector<std::string> TerminalCommand(const TerminalKind& kind, const fs::path& dir,
                                         const fs::path& script) {
  if (kind.name == "xterm") {
    return {"xterm",
            "-ti",
            "vt340",
            "-xrm",
            "XTerm*decTerminalID: vt340",
            "-xrm",
            "XTerm*numColorRegisters: 256",
            "-geometry",
            "100x40+0+0",
            "-e",
            "sh",
            script};
  }
  if (kind.name == "mlterm") return {"mlterm", "--geometry", "100x40+0+0", "-e", "sh", script};
  WriteFile(dir / "kitty.conf",
            "remember_window_size no\ninitial_window_width 100c\ninitial_window_height 40c\n"
            "window_padding_width 0\nplacement_strategy top-left\nenable_audio_bell no\n"
            "cursor_blink_interval 0\nupdate_check_interval 0\nconfirm_os_window_close 0\n"
            "linux_display_server x11\n");
  return {"kitty", "-c", (dir / "kitty.conf").string(), "--", "sh", script};
}

struct Case {
  TerminalKind terminal;
  std::string graphics;  // VELDAN_GRAPHICS; empty: the program decides
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.terminal.name << (c.graphics.empty() ? "" : " with VELDAN_GRAPHICS=" + c.graphics);
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return info.param.terminal.name + (info.param.graphics.empty() ? "" : "_" + info.param.graphics);
}

class RealTerminal : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    const Case& c = GetParam();
    for (const char* tool : {"Xvfb", "xdotool", "import", "timeout"}) {
      if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    if (!OnPath(c.terminal.name)) GTEST_SKIP() << c.terminal.name << " is not installed";
    display_ = std::make_unique<VirtualDisplay>();
    if (display_->Name().empty()) GTEST_SKIP() << "no X server could start (Xvfb)";
    InitFolder(dir_.path());
    fs::create_directories(dir_ / "home");
    const std::string graphics =
        c.graphics.empty() ? std::string() : "VELDAN_GRAPHICS=" + c.graphics + " ";
    WriteFile(dir_ / "run.sh", "cd '" + dir_.path().string() + "'\n" + graphics +
                                   "VELDAN_DISPLAY=terminal VELDAN_SEED=1 "
                                   "VELDAN_FREE_BYTES=104857600 '" VELDAN_BINARY
                                   "' 2>stderr.txt\n"
                                   "echo $? >exit.txt\n");
    env_ = {{"DISPLAY", display_->Name()},
            {"HOME", (dir_ / "home").string()},
            {"XDG_CONFIG_HOME", (dir_ / "home").string()},
            {"LANG", "C.UTF-8"},
            {"LC_ALL", "C.UTF-8"},
            {"LIBGL_ALWAYS_SOFTWARE", "1"},  // kitty draws with OpenGL: Mesa's software one
            {"TERM", ""},
            {"COLORTERM", ""},
            {"TMUX", ""},
            {"STY", ""},
            {"VELDAN_GRAPHICS", ""}};
    terminal_ =
        std::make_unique<Child>(TerminalCommand(c.terminal, dir_.path(), dir_ / "run.sh"), env_);
    auto found = Capture(
        {"xdotool", "search", "--sync", "--onlyvisible", "--class", c.terminal.windowClass}, env_);
    ASSERT_TRUE(found.has_value()) << c.terminal.name << "'s window did not appear";
    window_ = found->substr(0, found->find('\n'));
    // Without a window manager the keyboard goes to the window under the pointer.
    ASSERT_TRUE(Capture({"xdotool", "mousemove", "40", "40"}, env_).has_value());
  }

  Screenshot Shoot() const {
    auto ppm = Capture({"import", "-window", window_, "-depth", "8", "ppm:-"}, env_);
    if (!ppm) return {};
    return ParsePpm(*ppm).value_or(Screenshot{});
  }

  void Key(const std::string& key) const {
    ASSERT_TRUE(Capture({"xdotool", "key", key}, env_).has_value()) << key;
  }

  // The screen once `ready` holds and it has stopped changing for a moment.
  Screenshot WaitFor(const std::string& what, const std::function<bool(const Screenshot&)>& ready) {
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    Screenshot last;
    int same = 0;
    while (Clock::now() < deadline) {
      Screenshot shot = Shoot();
      same = !shot.rgb.empty() && shot == last ? same + 1 : 0;
      if (same >= 2 && ready(shot)) return shot;
      last = std::move(shot);
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
    ADD_FAILURE() << "waited in vain for " << what;
    return last;
  }

  Screenshot WaitForChange(const std::string& what, const Screenshot& from) {
    return WaitFor(what, [&](const Screenshot& s) { return DifferingShare(s, from) > 0.002; });
  }

  // Waits for the program to end; its exit status.
  std::optional<int> ExitStatus() {
    terminal_->Wait(std::chrono::seconds(20));
    if (!fs::exists(dir_ / "exit.txt")) return std::nullopt;
    return std::atoi(ReadFile(dir_ / "exit.txt").c_str());
  }

  TempDir dir_;
  std::unique_ptr<VirtualDisplay> display_;
  Env env_;
  std::unique_ptr<Child> terminal_;
  std::string window_;
};

TEST_P(RealTerminal, HiddenImageInItsColoursAndShapeThenTheMenuAsBefore) {
  const bool symbols = GetParam().graphics == "symbols";
  Screenshot title =
      WaitFor("the title screen", [](const Screenshot& s) { return DistinctColours(s) >= 2; });
  Key("space");
  Screenshot menu = WaitForChange("the main menu", title);
  Key("h");
  Screenshot modes = WaitForChange("the video modes", menu);
  Key("Return");  // the default, 640 x 480
  // The picture is complete once it has stopped changing and fills most of the window.
  Screenshot picture = WaitFor("the hidden image", [&](const Screenshot& s) {
    auto box = PictureBox(s);
    return box && box->height * 10 >= s.height * 8 && DifferingShare(s, modes) > 0.5;
  });
  auto box = PictureBox(picture);
  ASSERT_TRUE(box.has_value()) << "no picture on the screen";
  const double aspect = static_cast<double>(box->width) / box->height;
  EXPECT_NEAR(aspect, 4.0 / 3.0, 0.03 * 4.0 / 3.0)
      << box->width << " x " << box->height << " pixels at " << box->x << "," << box->y;
  const double run = MedianRun(picture, *box);
  if (symbols) {
    EXPECT_GE(run, 4.0) << "no block symbols: the colours change every " << run << " pixels";
  } else {
    EXPECT_GE(DistinctColours(picture), 64u);
    EXPECT_LE(run, 2.0) << "no real pixels: the colours change every " << run << " pixels";
  }
  // Any key that is no palette key ends the loop; the menu comes back whole, no
  // trace of the picture left over it.
  Key("x");
  Screenshot after = WaitForChange("the menu again", picture);
  EXPECT_LE(DifferingShare(after, menu), 0.02) << "the menu differs from the one before the image";
  Key("q");
  EXPECT_EQ(ExitStatus(), 0) << ReadFile(dir_ / "stderr.txt");
}

INSTANTIATE_TEST_SUITE_P(Terminals, RealTerminal,
                         ::testing::Values(Case{kXterm, ""}, Case{kMlterm, ""}, Case{kKitty, ""},
                                           Case{kXterm, "symbols"}, Case{kMlterm, "symbols"},
                                           Case{kKitty, "symbols"}),
                         CaseName);

}  // namespace
}  // namespace veldan::test
