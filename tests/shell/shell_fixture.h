#pragma once
// The program harness for the menus and settings, in a folder that starts without
// the driver file; keys come from a key script.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "support/program_harness.h"
#include "support/test_bmp.h"

namespace veldan::test {

class ShellTest : public ProgramTest {
 protected:
  ShellTest() : ProgramTest(DriverFile::kMissing) {}

  // Gives the program `script` as its keys and `freeBytes` as the free space.
  void Start(const std::string& script, std::optional<std::int64_t> freeBytes = 1 << 30) {
    presenter.Script(script);
    SetFreeBytes(freeBytes);
    pc.text.SetForeground(15);  // as the title leaves it for every later screen
  }
  // The settings start-up gives when no start file is found.
  void StartWithSettings(const std::string& script) {
    Start(script);
    AppState& state = program.state;
    state.inputName = "NUL";
    state.patternName = "NUL";
    state.outputName = "HIDDEN.BMP";
    state.colorMapName = "NUL";
    state.zScale = 1.0;
    state.symmetry = "SYMM";
    state.hideType = "NORMAL";
  }
  AppState& state() { return program.state; }
};

}  // namespace veldan::test
