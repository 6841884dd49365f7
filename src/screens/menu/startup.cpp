/*
 * Puts a run's settings at their defaults and draws the title. The driver file is looked up first,
 * and without it start-up ends before any setting or the random generator is touched. The
 * pattern's name must be resolved before its headers are read, since they supply the width and
 * repeat scale.
 */
#include "screens/menu/startup.h"

#include <chrono>
#include <cstdint>

#include "core/graphics/graphics_device.h"
#include "screens/settings/pattern_headers.h"
#include "services/resolve_file_name.h"
#include "services/text_colors.h"

namespace veldan {
namespace {

constexpr char kNoFile[] = "NUL";

// The cast keeps the low 32 bits of the microsecond count, so seeds come round again after 2^32
// microseconds, about 71.6 minutes.
std::uint32_t TimeOfDaySeed() {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  auto ticks = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
  return static_cast<std::uint32_t>(ticks);
}

}  // namespace

bool StartUp(Program& program) {
  std::string driver = kDriverFileName;
  ResolveFileName(driver);
  if (driver == kNoFile) {
    program.console.WriteLine("VELDAN requires the file SVGA256.BGI to operate");
    return false;
  }
  // A fixed seed wins over the clock, 0 included, because only an empty optional falls back.
  program.random.Seed(program.fixedSeed.value_or(TimeOfDaySeed()));

  AppState& state = program.state;
  state.inputName = "TORUS.BMP";
  ResolveFileName(state.inputName);
  state.patternName = "PT1.BMP";
  ResolveFileName(state.patternName);
  // Not looked up, unlike the other names: an output file still to be made would turn into "NUL".
  state.outputName = "HIDDEN.BMP";
  state.colorMapName = "VEL1.MAP";
  ResolveFileName(state.colorMapName);
  state.outputCreated = false;
  state.zScale = 1.0;
  state.symmetry = "SYMM";
  state.hideType = "NORMAL";
  // Found means any name but "NUL": the look-up gives the name as the directory
  // spells it, so a pattern stored as "pt1.bmp" is found too and must count.
  if (state.patternName != kNoFile) {
    LoadPatternHeaders(program);
  } else {
    state.patternWidth = 0;
    state.repeatScale = 0;
  }
  state.abortRequested = false;
  return true;
}

void ShowTitle(Program& program) {
  Console& console = program.console;
  console.SetTextColor(text_color::kLightBlue);
  console.WriteLine("VELDAN Version " VELDAN_SHOWN_VERSION);
  console.WriteLine("Hidden images: random-dot stereograms from BMP depth maps and patterns");
  console.SetTextColor(text_color::kWhite);
}

void ShowTitleScreen(Program& program) {
  program.console.ClearScreen();
  ShowTitle(program);
  program.console.WriteLine();
}

}  // namespace veldan
