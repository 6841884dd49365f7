// Entry: choose the presenter, run the program, turn an exit into an exit code.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "graphics/graphics_device.h"
#include "platform/break_signal.h"
#include "platform/headless/headless_presenter.h"
#include "platform/program_exit.h"
#include "shell/console.h"
#include "shell/dos_services.h"
#include "shell/program.h"
#include "shell/run_program.h"
#if VELDAN_HAVE_TERMINAL
#include "platform/terminal/terminal_presenter.h"
#endif
#if VELDAN_HAVE_WINDOW
#include "platform/window/window_presenter.h"
#endif

namespace veldan {
namespace {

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

std::unique_ptr<Presenter> MakePresenter(VirtualPc& pc, const std::string& display) {
#if VELDAN_HAVE_TERMINAL
  if (display == "terminal") return MakeTerminalPresenter(pc);
#endif
#if VELDAN_HAVE_WINDOW
  if (display == "window") return MakeWindowPresenter(pc);
#endif
  if (display != "headless") {
    throw ProgramExit{2, "VELDAN_DISPLAY must be window, terminal or headless, not " + display};
  }
  HeadlessOptions options;
  options.script.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  options.colors = Env("VELDAN_COLORS") == std::optional<std::string>("1");
  options.snapshotDir = Env("VELDAN_SNAPSHOTS");
  return MakeHeadlessPresenter(pc, std::move(options));
}

int Run() {
  VirtualPc pc;
  std::unique_ptr<Presenter> presenter;
  try {
    presenter = MakePresenter(pc, Env("VELDAN_DISPLAY").value_or(DefaultDisplay()));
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

  int code = 0;
  std::string message;
  try {
    code = RunProgram(program);
  } catch (const ProgramExit& exit) {
    code = exit.code;
    message = exit.message;
    graphics.CloseGraph();
    if (!message.empty()) pc.text.Write(message + "\r\n");
  }
  presenter->Finish(code);
  presenter.reset();
  if (!message.empty()) std::cerr << message << '\n';
  return code;
}

}  // namespace
}  // namespace veldan

int main(int argc, char** argv) {
  (void)argv;
  if (argc > 1) {
    std::cerr << "usage: veldan (no arguments)\n";
    return 2;
  }
  return veldan::Run();
}
