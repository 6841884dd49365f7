/*
 * Starts graphics with a mode menu run in the middle of the start: StartGraphics registers
 * ChooseVideoMode as the driver's detect callback, and InitGraph calls it back. The menu bases its
 * default on the picture size that inputHeaders holds at that moment, so a caller that fills the
 * headers only afterwards gets a default from their earlier contents. The choice stays in
 * state.videoMode for later drawing code.
 */
#include "screens/display/video_mode.h"

#include "core/palette/color_count.h"

namespace veldan {
namespace {

// A line's index is its mode number, so the list must stay in step with the '0' to '6' key test in
// ChooseVideoMode.
constexpr const char* kModeLines[] = {
    "(0)   320x200x256", "(1)   640x400x256", "(2)   640x480x256", "(3)   800x600x256",
    "(4)  1024x768x256", "(5)   640x350x256", "(6) 1280x1024x256",
};

}  // namespace

std::int16_t ChooseVideoMode(Program& program) {
  Console& console = program.console;
  AppState& state = program.state;
  const BmpInfoHeader& picture = program.inputHeaders.info;

  console.ClearScreen();
  int adapter = 0;
  int detectedMode = 0;
  program.graphics.DetectGraph(adapter, detectedMode);
  console.Write("Detected Driver: ");
  console.Write(adapter);

  const std::int32_t width = picture.biWidth;
  const std::int32_t height = picture.biHeight;
  state.videoMode = DefaultVideoMode(width, height);

  if (adapter == kAdapterMcga) {
    console.WriteLine(" MCGA  --  OK");
  } else if (adapter == kAdapterVga) {
    console.WriteLine(" VGA  --  OK");
  } else {
    console.WriteLine(" Detected Video Hardware may not be compatible with SVGA Driver");
    console.WriteLine("You may want to <Control-Break> now!  Continue at your own risk!");
    // Replaces the size-based default with 320x200; the keys below can still select another mode.
    state.videoMode = 0;
  }

  console.WriteLine();
  console.WriteLine("Mode Selected will be Size for Generated files");
  console.Write("Current Picture Size: ");
  console.Write(static_cast<long long>(width));
  console.Write("x");
  console.Write(static_cast<long long>(height));
  console.Write("x");
  console.Write(static_cast<long long>(ColorCount(picture.biBitCount)));
  console.WriteLine();

  console.WriteLine("Select Video Mode:");
  for (const char* line : kModeLines) console.WriteLine(line);
  console.Write("Default is (");
  console.Write(static_cast<long long>(state.videoMode));
  console.Write(")>");

  const std::uint8_t key = console.ReadKey();
  // A key outside the range, Enter included, keeps the default already stored.
  if (key >= '0' && key <= '6') state.videoMode = static_cast<std::int16_t>(key - '0');
  return state.videoMode;
}

void StartGraphics(Program& program) {
  AppState& state = program.state;
  // The detect routine runs inside InitGraph, while the text screen is still shown.
  state.graphDriver = static_cast<std::int16_t>(program.graphics.InstallUserDriver(
      "SVGA256", [&program] { return static_cast<int>(ChooseVideoMode(program)); }));
  // Overwrites the number InstallUserDriver returned, because 0 is what makes InitGraph detect and
  // so run the menu.
  state.graphDriver = 0;  // detect
  program.graphics.InitGraph(state.graphDriver, state.graphMode, "");
}

}  // namespace veldan
