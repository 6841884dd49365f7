// The native side of the page's timing: a 1280x1024 hidden image made by the whole
// program in-process (headless, keys from a script), timed as the page times it,
// from the mode key taken to the next key wait with pauses left out. The inputs are
// the program's own: the doughnut depth map and the random-dot pattern in mode 6.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/graphics/graphics_device.h"
#include "core/shapes/start_files.h"
#include "pc/busy_span.h"
#include "pc/null_presenter.h"
#include "pc/program_exit.h"
#include "platform/headless/headless_presenter.h"
#include "screens/menu/run_program.h"
#include "services/console.h"
#include "services/dos_services.h"
#include "services/program.h"

namespace veldan {
namespace {

// Passes everything on, and keeps the busy span before each key wait.
class SpanPresenter final : public Presenter {
 public:
  explicit SpanPresenter(std::unique_ptr<Presenter> inner) : inner_(std::move(inner)) {}
  KeyInput WaitKey() override {
    spans.push_back(clock_.SpanMs());
    const KeyInput key = inner_->WaitKey();
    clock_.KeyTaken();
    return key;
  }
  bool KeyWaiting() override { return inner_->KeyWaiting(); }
  void Tone(int hz) override { inner_->Tone(hz); }
  void Silence() override { inner_->Silence(); }
  void Wait(int ms) override {
    clock_.PauseBegins();
    inner_->Wait(ms);
    clock_.PauseEnds();
  }
  void ModeChanged() override { inner_->ModeChanged(); }
  void Finish(int exitCode) override { inner_->Finish(exitCode); }
  bool KeepsLastScreen() const override { return inner_->KeepsLastScreen(); }

  std::vector<double> spans;

 private:
  std::unique_ptr<Presenter> inner_;
  BusySpanClock clock_;
};

// Runs the program on `keys` in the current folder; returns the busy spans.
std::vector<double> Run(const std::string& keys) {
  VirtualPc pc;
  HeadlessOptions options;
  options.script = keys;
  options.out = std::fopen("/dev/null", "w");
  SpanPresenter presenter(MakeHeadlessPresenter(pc, std::move(options)));
  Console console(pc, presenter);
  GraphicsDevice graphics(pc, presenter);
  DosServices dos;
  Program program(console, graphics, dos);
  program.fixedSeed = 1;
  try {
    RunProgram(program);
  } catch (const ProgramExit&) {
  }
  return presenter.spans;
}

void HiddenImage1280x1024(benchmark::State& state) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("veldan-span-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  for (const StartFile& file : MakeStartFiles()) std::ofstream(file.name) << file.contents;
  // The inputs, under the names the program starts with.
  Run("xGI6DxGP6xQ");
  std::filesystem::rename("VELDAN.BMP", "TORUS.BMP");
  std::filesystem::rename("PTVELDAN.BMP", "PT1.BMP");
  for (auto _ : state) {
    // Key waits: title, menu, H's mode, the palette: the span before the palette
    // wait is the image's.
    const std::vector<double> spans = Run("xH6OxQ");
    const std::size_t modeWait = 2;
    if (spans.size() <= modeWait + 1) {
      state.SkipWithError("the run ended early");
      break;
    }
    state.SetIterationTime(spans[modeWait + 1] / 1000.0);
  }
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
}
BENCHMARK(HiddenImage1280x1024)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(11);

}  // namespace
}  // namespace veldan
