/*
 * Moves the process into the harness's temporary folder and back, and reads text and colours off
 * the screens. Rows and columns are counted from 1 here, while string positions count from 0.
 */
#include "support/program_harness.h"

#include "pc/break_signal.h"

namespace veldan::test {

ProgramHarness::ProgramHarness(DriverFile driver) {
  previousDir_ = std::filesystem::current_path();
  if (driver == DriverFile::kWritten) WriteDriverFile(dir.path());
  std::filesystem::current_path(dir.path());
}

// This body runs before the members are destroyed, so the process has left the temporary folder by
// the time `dir` goes.
ProgramHarness::~ProgramHarness() {
  TakeBreakSignal();  // no test leaves a break behind for the next one
  std::filesystem::current_path(previousDir_);
}

// The mode is kept both in the virtual PC and in the program's state, so both are set to agree.
void ProgramHarness::EnterMode(int mode) {
  const VideoModeSize size = ModeSize(mode);
  pc.framebuffer.SetMode(size.width, size.height, {});
  pc.graphicsMode = true;
  pc.videoMode = mode;
  program.state.videoMode = static_cast<std::int16_t>(mode);
}

std::vector<std::string> ProgramHarness::Rows(int first1, int last1) const {
  std::vector<std::string> rows;
  for (int row = first1; row <= last1; ++row) rows.push_back(Row(row));
  return rows;
}

int ProgramHarness::ColorOf(const std::string& text, int row1) const {
  const std::size_t at = Row(row1).find(text);
  if (at == std::string::npos) return -1;
  // Text found at position 4 starts in column 5.
  const int color = Color(static_cast<int>(at) + 1, row1);
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (Color(static_cast<int>(at + i) + 1, row1) != color) return -1;
  }
  return color;
}

std::string ScreenRow(const std::string& screen, int row1) {
  std::size_t start = 0;
  // Each pass steps past one line break, so `screen` needs at least row1 - 1 of them.
  for (int i = 1; i < row1; ++i) start = screen.find('\n', start) + 1;
  return screen.substr(start, screen.find('\n', start) - start);
}

std::vector<std::string> ScreenRows(const std::string& screen) {
  std::vector<std::string> rows;
  for (int row = 1; row <= 25; ++row) rows.push_back(ScreenRow(screen, row));
  return rows;
}

}  // namespace veldan::test
