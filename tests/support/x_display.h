#pragma once
// The real program in a window on a virtual X display: the display, the program
// started on it, keys typed with xdotool and the screen taken with ImageMagick.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace veldan::test {

// True when the command-line tool is on the PATH.
bool Have(const std::string& tool);
// Runs a shell command and returns its standard output (nothing when it failed).
std::optional<std::string> Output(const std::string& command);
// `text` in single quotes for the shell (it must hold none itself).
std::string Quote(const std::string& text);

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // ARGB, opaque
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// A binary PPM (P6, maxval 255), as ImageMagick writes it.
std::optional<Image> ParsePpm(const std::string& data);

// One virtual X display of `width` x `height` for the object's lifetime.
class VirtualDisplay {
 public:
  VirtualDisplay(const std::filesystem::path& dir, int width, int height);
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  bool Up() const { return !display_.empty(); }
  // The environment prefix for a command on this display.
  std::string Env() const;
  const std::string& Display() const { return display_; }
  const std::string& Xauthority() const { return xauthority_; }
  // The whole display, or one window of it (`window` an X window id).
  std::optional<Image> Screenshot(const std::string& window = "root") const;

 private:
  pid_t pid_ = -1;
  std::string display_;
  std::string xauthority_;
};

// The program started in a window on the display, in `dir`, its stdout and stderr
// in dir/window-stdout.txt and dir/window-stderr.txt; `env` is added.
pid_t StartInWindow(const VirtualDisplay& x, const std::filesystem::path& dir,
                    const std::map<std::string, std::string>& env = {});
// The X id of the program's window, waiting up to 20 s for it ("" when none came).
std::string FindWindow(const VirtualDisplay& x);
// Types the xdotool key names `keys` (space separated) into `window`.
bool TypeKeys(const VirtualDisplay& x, const std::string& window, const std::string& keys);
// Waits up to `seconds` for the program to end: its exit status, or nothing when
// it still runs (it is then killed).
std::optional<int> WaitForExit(pid_t program, int seconds);

}  // namespace veldan::test
