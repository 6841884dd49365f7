#pragma once
// A whole Program over the headless presenter, run in a fresh folder of its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/graphics/graphics_device.h"
#include "pc/break_signal.h"
#include "platform/headless/headless_presenter.h"
#include "services/console.h"
#include "services/dos_services.h"
#include "services/program.h"
#include "shell/bmp_bytes.h"
#include "support/veldan_run.h"

namespace veldan::test {

class ShellTest : public testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
  }
  void TearDown() override {
    TakeBreakSignal();  // no test leaves a break behind for the next one
    std::filesystem::current_path(previous_);
    if (sink_ != nullptr) std::fclose(sink_);
  }

  // Builds the program with `script` as its keys and `freeBytes` as the free space.
  void Start(std::string script, std::optional<std::int64_t> freeBytes = 1 << 30) {
    sink_ = std::tmpfile();
    HeadlessOptions options;
    options.script = std::move(script);
    options.out = sink_;
    options.diagnostics = sink_;
    presenter_ = MakeHeadlessPresenter(pc_, std::move(options));
    console_ = std::make_unique<Console>(pc_, *presenter_);
    graphics_ = std::make_unique<GraphicsDevice>(pc_, *presenter_);
    dos_ = std::make_unique<DosServices>(freeBytes);
    program_ = std::make_unique<Program>(*console_, *graphics_, *dos_);
    pc_.text.SetForeground(15);  // as the title leaves it for every later screen
  }
  // The settings start-up gives when no start file is found.
  void StartWithSettings(std::string script) {
    Start(std::move(script));
    AppState& state = program_->state;
    state.inputName = "NUL";
    state.patternName = "NUL";
    state.outputName = "HIDDEN.BMP";
    state.colorMapName = "NUL";
    state.zScale = 1.0;
    state.symmetry = "SYMM";
    state.hideType = "NORMAL";
  }

  void Put(const std::string& name, const std::string& bytes) { WriteFile(dir_ / name, bytes); }
  Program& program() { return *program_; }
  AppState& state() { return program_->state; }

  std::string Row(int row1) const { return pc_.text.RowText(row1 - 1); }
  std::vector<std::string> Rows(int first1, int last1) const {
    std::vector<std::string> rows;
    for (int row = first1; row <= last1; ++row) rows.push_back(Row(row));
    return rows;
  }
  int Color(int column1, int row1) const {
    return pc_.text.Cell(column1 - 1, row1 - 1).attr & 0x0F;
  }
  // The colour of every cell of `text` found on `row1`, -1 when the text is missing
  // or its cells differ in colour.
  int ColorOf(const std::string& text, int row1) const {
    std::size_t at = Row(row1).find(text);
    if (at == std::string::npos) return -1;
    int color = Color(static_cast<int>(at) + 1, row1);
    for (std::size_t i = 1; i < text.size(); ++i) {
      if (Color(static_cast<int>(at + i) + 1, row1) != color) return -1;
    }
    return color;
  }

  TempDir dir_;
  std::filesystem::path previous_;
  std::FILE* sink_ = nullptr;
  VirtualPc pc_;
  std::unique_ptr<Presenter> presenter_;
  std::unique_ptr<Console> console_;
  std::unique_ptr<GraphicsDevice> graphics_;
  std::unique_ptr<DosServices> dos_;
  std::unique_ptr<Program> program_;
};

}  // namespace veldan::test
