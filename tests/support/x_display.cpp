/*
 * Starts a virtual X server and a program on it, then drives and watches that program through
 * command-line tools. The display's constructor learns the server's name and authority file from a
 * small text file; Env puts both before each xdotool or import command, while StartInWindow sets
 * them in the child it forks. The usual order is display, StartInWindow, FindWindow, TypeKeys or
 * Screenshot, then WaitForExit, which also reaps the program.
 */
#include "support/x_display.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "support/shell.h"
#include "support/veldan_run.h"

namespace veldan::test {

using Clock = std::chrono::steady_clock;

bool Have(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

std::optional<std::string> Output(const std::string& command) {
  std::string out;
  if (!RunShell(command, out)) return std::nullopt;
  return out;
}

std::string Quote(const std::string& text) {
  return "'" + text + "'";
}

std::optional<Image> ParsePpm(const std::string& data) {
  std::size_t pos = 0;
  // Leaves pos on the blank that ends the token. At the end of the data it returns an empty
  // string, which fails the checks below, as atoi makes 0 of it.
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
  // Checked before the loop so that no index passes the end: a 2 x 2 picture needs 12 bytes here.
  // Bytes beyond that are ignored.
  if (data.size() < pos + count * 3) return std::nullopt;
  image.pixels.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const auto r = static_cast<std::uint8_t>(data[pos + i * 3]);
    const auto g = static_cast<std::uint8_t>(data[pos + i * 3 + 1]);
    const auto b = static_cast<std::uint8_t>(data[pos + i * 3 + 2]);
    // Red 1, green 2, blue 3 become 0xFF010203.
    image.pixels[i] = 0xFF000000u | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
  }
  return image;
}

VirtualDisplay::VirtualDisplay(const std::filesystem::path& dir, int width, int height) {
  const std::filesystem::path info = dir / "display.txt";
  const std::string screen =
      "-screen 0 " + std::to_string(width) + "x" + std::to_string(height) + "x24";
  pid_ = fork();
  if (pid_ == 0) {
    // A new session makes the child the leader of its own process group, which lets the destructor
    // end xvfb-run and what it started with one signal.
    setsid();
    // The two lines are written under another name and then renamed, so the waiting parent never
    // reads a half-written file. The sleep keeps the display up, since xvfb-run stops the server
    // when its command ends; that limits it to ten minutes.
    const std::string inner = "echo \"$DISPLAY\" > " + Quote(info.string() + ".part") +
                              "; echo \"$XAUTHORITY\" >> " + Quote(info.string() + ".part") +
                              "; mv " + Quote(info.string() + ".part") + " " +
                              Quote(info.string()) + "; exec sleep 600";
    execlp("xvfb-run", "xvfb-run", "-a", "-s", screen.c_str(), "sh", "-c", inner.c_str(),
           static_cast<char*>(nullptr));
    // Reached only when exec failed; _exit keeps the child from running the test process's exit
    // handlers.
    _exit(127);
  }
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  while (Clock::now() < deadline && !std::filesystem::exists(info)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // After 20 seconds without the file display_ stays empty, and Up() reports false.
  if (!std::filesystem::exists(info)) return;
  const std::string text = ReadFile(info);
  const std::size_t newline = text.find('\n');
  display_ = text.substr(0, newline);
  xauthority_ = text.substr(newline + 1);
  while (!xauthority_.empty() && xauthority_.back() == '\n') xauthority_.pop_back();
}

VirtualDisplay::~VirtualDisplay() {
  if (pid_ > 0) {
    // The minus sign addresses the whole group, not just xvfb-run.
    kill(-pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

std::string VirtualDisplay::Env() const {
  return "DISPLAY=" + Quote(display_) + " XAUTHORITY=" + Quote(xauthority_) + " ";
}

std::optional<Image> VirtualDisplay::Screenshot(const std::string& window) const {
  // A failed command becomes an empty string, which ParsePpm turns into no image.
  return ParsePpm(
      Output(Env() + "import -window " + window + " -depth 8 ppm:- 2>/dev/null").value_or(""));
}

namespace {

#if defined(__SANITIZE_ADDRESS__)
// GCC defines this macro under AddressSanitizer; Clang answers through __has_feature.
constexpr bool kLeakChecked = true;
#elif defined(__has_feature)
constexpr bool kLeakChecked = __has_feature(address_sanitizer);
#else
constexpr bool kLeakChecked = false;
#endif

// SDL's renderer loads the system's software GL driver and unloads it when the window
// closes; what the driver still holds then looks lost to the leak check, in code that no
// longer has a name. Under the check the driver is loaded first and so stays to the end.
void KeepGlDriverLoaded() {
  if (!kLeakChecked) return;
  for (const char* path :
       {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
        "/usr/lib/aarch64-linux-gnu/dri/swrast_dri.so", "/usr/lib/dri/swrast_dri.so"}) {
    if (access(path, R_OK) == 0) {
      // Takes effect at the coming exec, and only in the forked child that calls this.
      setenv("LD_PRELOAD", path, 1);
      return;
    }
  }
}

}  // namespace

pid_t StartInWindow(const VirtualDisplay& x, const std::filesystem::path& dir,
                    const std::map<std::string, std::string>& env) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    std::FILE* in = std::freopen("/dev/null", "r", stdin);
    std::FILE* out = std::freopen((dir / "window-stdout.txt").c_str(), "w", stdout);
    std::FILE* err = std::freopen((dir / "window-stderr.txt").c_str(), "w", stderr);
    if (in == nullptr || out == nullptr || err == nullptr) _exit(126);
    // Without this SDL could open the window on the desktop's Wayland session instead of the
    // virtual display.
    unsetenv("WAYLAND_DISPLAY");
    setenv("DISPLAY", x.Display().c_str(), 1);
    setenv("XAUTHORITY", x.Xauthority().c_str(), 1);
    setenv("VELDAN_DISPLAY", "window", 1);
    setenv("VELDAN_SEED", "7", 1);
    setenv("VELDAN_FREE_BYTES", "5000000", 1);  // the same free space as a headless run
    KeepGlDriverLoaded();
    // Applied last, so the caller's values replace the defaults above.
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    execl(VELDAN_BINARY, VELDAN_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

std::string FindWindow(const VirtualDisplay& x) {
  // The search blocks until a window matches; timeout turns a long wait into a failure. If several
  // match, the first line is used.
  const std::optional<std::string> found =
      Output(x.Env() + "timeout 20 xdotool search --sync --name '^VELDAN$'");
  if (!found) return "";
  return found->substr(0, found->find('\n'));
}

bool TypeKeys(const VirtualDisplay& x, const std::string& window, const std::string& keys) {
  // Focus is awaited before the keys are sent, or they could go elsewhere. The names stay unquoted
  // so that the shell splits them into separate arguments.
  return Output(x.Env() + "xdotool windowfocus --sync " + window + " key " + keys).has_value();
}

std::optional<int> WaitForExit(pid_t program, int seconds) {
  int status = -1;
  const auto deadline = Clock::now() + std::chrono::seconds(seconds);
  while (Clock::now() < deadline) {
    if (waitpid(program, &status, WNOHANG) == program) {
      // A death by signal is reported as shells do: signal 11 gives 139.
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(program, SIGKILL);
  // Blocks until the killed program is reaped, so no zombie is left.
  waitpid(program, &status, 0);
  return std::nullopt;
}

}  // namespace veldan::test
