// Entry: choose the presenter, run the program, turn an exit into an exit code.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/graphics/graphics_device.h"
#include "pc/break_signal.h"
#include "pc/fatal_signals.h"
#include "pc/program_exit.h"
#include "platform/headless/headless_presenter.h"
#include "platform/presenter_module.h"
#include "screens/menu/run_to_end.h"
#include "services/console.h"
#include "services/dos_services.h"
#include "services/program.h"

namespace veldan {
namespace {

constexpr std::string_view kUsage =
    "usage: veldan [--help | --version]\n"
    "\n"
    "Makes hidden images: single-image random-dot stereograms in which a viewer who\n"
    "looks through the screen sees a shape in depth. A BMP depth map and a BMP\n"
    "pattern go in; the picture is drawn in 256-colour graphics and written as an\n"
    "8-bit BMP. Everything is chosen on an 80x25 text menu with single keys.\n"
    "\n"
    "Files in the current folder (DOS 8.3 names, either letter case):\n"
    "  SVGA256.BGI  the graphics driver file, required (veldan-init DIR makes it)\n"
    "  TORUS.BMP    depth map, PT1.BMP pattern, VEL1.MAP colour map: chosen at start\n"
    "               when present\n"
    "  HIDDEN.BMP   the hidden image written (output name NUL: draw, store nothing)\n"
    "\n"
    "Main menu keys:\n"
    "  H            make the hidden image of the input with the pattern (or G, O)\n"
    "  C            change a file name\n"
    "  D            display a file on the screen\n"
    "  I            information about a file\n"
    "  G            generate standard files: depth map, pattern, colour map\n"
    "  Z R          Z-scale multiplier (depth), repeat scale\n"
    "  S T          symmetry, type of hide\n"
    "  Q, Esc, ^C   quit\n"
    "  Commands on files then ask: I input, P pattern, O output, C colour map.\n"
    "  Esc stops a drawing that is under way.\n"
    "\n"
    "Palette keys, after each picture (at the beep):\n"
    "  0..8         a randomised palette, degree 2 to the power of the digit\n"
    "  M            the colour map's palette\n"
    "  O            the original file's palette\n"
    "  any other    leave; the file written gets the palette chosen last\n"
    "\n"
    "Environment:\n"
    "  VELDAN_DISPLAY=window|terminal|headless  how the program is shown\n"
    "  VELDAN_GRAPHICS=NAME  terminal pictures: sixel, kitty, iterm, symbols or auto\n"
    "  VELDAN_SEED=N         seed the random generator with N, so a run repeats\n"
    "  VELDAN_COLORS=1       headless: add the colours of each text frame\n"
    "  VELDAN_SNAPSHOTS=DIR  headless: save graphics frames as DIR/0001.png, ...\n"
    "  VELDAN_TEXT_SNAPSHOTS=DIR  headless: save text frames as pictures too\n"
    "  VELDAN_FREE_BYTES=N   report N bytes of free disk space (for tests)\n"
    "\n"
    "Ctrl-Break (Ctrl-\\ in a terminal) ends the program at once with exit code 255.\n"
    "See veldan(6) and veldan-init(6).\n";

std::optional<std::string> Env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

std::optional<std::int64_t> EnvNumber(const char* name) {
  auto text = Env(name);
  if (!text) return std::nullopt;
  char* end = nullptr;
  long long value = std::strtoll(text->c_str(), &end, 10);
  if (end == text->c_str() || *end != '\0') return std::nullopt;
  return value;
}

std::string DefaultDisplay() {
#if VELDAN_HAVE_WINDOW
  if (Env("DISPLAY") || Env("WAYLAND_DISPLAY")) return "window";
#endif
#if VELDAN_HAVE_TERMINAL
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) return "terminal";
#endif
  return "headless";
}

// The key script from standard input, which may be endless (`yes | veldan`): a
// mebibyte of keys is more than any session types, and no more is held. It is read
// in pieces, so that a script of a few keys costs no mebibyte of zeroed memory.
std::string ReadKeyScript(std::istream& in) {
  constexpr std::size_t kMaxScriptBytes = std::size_t{1} << 20;
  constexpr std::size_t kPieceBytes = std::size_t{1} << 12;
  std::string script;
  while (script.size() < kMaxScriptBytes) {
    const std::size_t start = script.size();
    const std::size_t wanted = std::min(kPieceBytes, kMaxScriptBytes - start);
    script.resize(start + wanted);
    in.read(script.data() + start, static_cast<std::streamsize>(wanted));
    script.resize(start + static_cast<std::size_t>(in.gcount()));
    if (script.size() < start + wanted) break;
  }
  if (script.size() == kMaxScriptBytes && in.peek() != std::char_traits<char>::eof()) {
    std::cerr << "veldan: key script, only its first " << kMaxScriptBytes << " bytes are read\n";
  }
  return script;
}

std::unique_ptr<Presenter> MakePresenter(VirtualPc& pc, const std::string& display) {
  // Loaded only now: a headless run never loads SDL, curses or chafa.
#if VELDAN_HAVE_TERMINAL
  if (display == "terminal") return LoadPresenterModule("terminal", pc);
#endif
#if VELDAN_HAVE_WINDOW
  if (display == "window") return LoadPresenterModule("window", pc);
#endif
  if (display != "headless") {
    throw ProgramExit{exit_code::kUsage,
                      "VELDAN_DISPLAY must be window, terminal or headless, not " + display};
  }
  HeadlessOptions options;
  options.script = ReadKeyScript(std::cin);
  options.colors = Env("VELDAN_COLORS") == std::optional<std::string>("1");
  options.snapshotDir = Env("VELDAN_SNAPSHOTS");
  options.textSnapshotDir = Env("VELDAN_TEXT_SNAPSHOTS");
  return MakeHeadlessPresenter(pc, std::move(options));
}

int Run() {
  // Before anything is written: a write to a closed pipe or past the file size
  // limit fails like any other write, and no signal leaves a half-made file.
  InstallFatalSignals();
  VirtualPc pc;
  std::unique_ptr<Presenter> presenter;
  const auto chosen = Env("VELDAN_DISPLAY");
  const std::string display = chosen.value_or(DefaultDisplay());
  try {
    try {
      presenter = MakePresenter(pc, display);
    } catch (const ProgramExit&) {
      // A display that was only guessed (DISPLAY set, but no window to be had, as
      // over ssh) gives way to the terminal when there is one.
      if (chosen || display != "window" || !isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        throw;
      }
      presenter = MakePresenter(pc, "terminal");
    }
  } catch (const ProgramExit& exit) {
    std::cerr << "veldan: " << exit.message << '\n';
    return exit.code;
  }
  InstallBreakSignals();
  Console console(pc, *presenter);
  GraphicsDevice graphics(pc, *presenter);
  DosServices dos(EnvNumber("VELDAN_FREE_BYTES"));
  Program program(console, graphics, dos);
  if (auto seed = EnvNumber("VELDAN_SEED")) program.fixedSeed = static_cast<std::uint32_t>(*seed);

  const RunEnd end = RunToEnd(program, pc);
  presenter->Finish(end.code);
  // The message goes to stderr too, unless stderr is the terminal that shows it already.
  const bool shown = presenter->KeepsLastScreen() && isatty(STDERR_FILENO);
  presenter.reset();
  if (!end.message.empty() && !shown) std::cerr << end.message << '\n';
  return end.code;
}

}  // namespace
}  // namespace veldan

int main(int argc, char** argv) {
  // The program itself takes no arguments; only these two questions about it are answered.
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::cout << veldan::kUsage;
    return veldan::exit_code::kSuccess;
  }
  if (argc == 2 &&
      (std::string_view(argv[1]) == "--version" || std::string_view(argv[1]) == "-V")) {
    std::cout << "veldan " VELDAN_VERSION "\n";
    return veldan::exit_code::kSuccess;
  }
  if (argc > 1) {
    // Name the argument that cannot stand: the first, or the one after a lone option.
    std::cerr << "veldan: unexpected argument '" << argv[argc == 2 ? 1 : 2] << "'\n"
              << veldan::kUsage;
    return veldan::exit_code::kUsage;
  }
  return veldan::Run();
}
