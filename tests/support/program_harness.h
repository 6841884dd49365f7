#pragma once
// A whole Program over a fresh virtual PC and the test presenter, working in a
// temporary folder that is the current directory for the harness's life and holds
// the driver file (graphics start there; the files of a test are read and written
// there). One harness is the set-up of every in-process test of the program.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/graphics/graphics_device.h"
#include "pc/program_exit.h"
#include "pc/virtual_pc.h"
#include "services/console.h"
#include "services/dos_services.h"
#include "services/program.h"
#include "support/test_bmp.h"
#include "support/test_presenter.h"
#include "support/veldan_run.h"

namespace veldan::test {

// Whether the harness's folder holds the driver file graphics start with.
enum class DriverFile { kWritten, kMissing };

class ProgramHarness {
 public:
  explicit ProgramHarness(DriverFile driver = DriverFile::kWritten);
  ~ProgramHarness();  // takes any Ctrl-Break left behind and goes back to the old folder
  ProgramHarness(const ProgramHarness&) = delete;
  ProgramHarness& operator=(const ProgramHarness&) = delete;

  void Put(const std::string& name, const std::string& bytes) { WriteFile(dir / name, bytes); }
  void Put(const std::string& name, const TestBmp& bmp) { Put(name, bmp.Bytes()); }
  void Type(std::string_view text) { presenter.Type(text); }
  // The free space the program sees from now on (nullopt: the real figure).
  void SetFreeBytes(std::optional<std::int64_t> bytes) { dos = DosServices(bytes); }

  // A graphics screen of video mode `mode`, all pixels 0, without a start of
  // graphics, for drawing straight away.
  void EnterMode(int mode);

  // Text-screen rows (from 1) as they stand now.
  std::string Row(int row1) const { return pc.text.RowText(row1 - 1); }
  std::vector<std::string> Rows(int first1, int last1) const;
  // Foreground 0..15 of a cell (column and row from 1).
  int Color(int column1, int row1) const { return pc.text.Cell(column1 - 1, row1 - 1).attr & 0x0F; }
  // The colour of every cell of `text` found on `row1`; -1 when the text is
  // missing or its cells differ in colour.
  int ColorOf(const std::string& text, int row1) const;

  // The exit code an action ends the program with, or -1 when it returns.
  template <typename Action>
  static int ExitOf(Action action, std::string* message = nullptr) {
    try {
      action();
    } catch (const ProgramExit& exit) {
      if (message != nullptr) *message = exit.message;
      return exit.code;
    }
    return -1;
  }

  TempDir dir;
  VirtualPc pc;
  TestPresenter presenter{pc};
  Console console{pc, presenter};
  GraphicsDevice graphics{pc, presenter};
  DosServices dos{std::int64_t{1} << 30};
  Program program{console, graphics, dos};

 private:
  std::filesystem::path previousDir_;
};

// The harness as a test fixture.
class ProgramTest : public ::testing::Test, public ProgramHarness {
 protected:
  explicit ProgramTest(DriverFile driver = DriverFile::kWritten) : ProgramHarness(driver) {}
};

// Row `row1` (from 1) of a text screen kept by the presenter.
std::string ScreenRow(const std::string& screen, int row1);
// Rows 1..25 of a text screen kept by the presenter.
std::vector<std::string> ScreenRows(const std::string& screen);

}  // namespace veldan::test
