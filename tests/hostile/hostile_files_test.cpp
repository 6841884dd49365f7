// Every hostile file put in the program's way end to end: as the depth map (the
// information screen, the display, the hidden image) and as the pattern (start-up,
// and the hidden image with the effect settings at their extremes). Whatever the
// file holds, the program goes on or ends by itself, saying why; it never dies of
// a signal, never hangs, and the sanitizer build reports nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "hostile/hostile_corpus.h"
#include "support/veldan_run.h"

namespace veldan::test {

// Test names and failure messages show the file by its name, not its bytes.
void PrintTo(const HostileFile& file, std::ostream* out) {
  *out << file.name;
}

namespace {

struct Scenario {
  std::string name;
  bool asPattern;      // the hostile file is PT1.BMP (otherwise TORUS.BMP)
  std::string script;  // after the title key
};

// The trailing Qs reach the menu from wherever a refusal or a wait left the run.
const std::vector<Scenario>& Scenarios() {
  static const std::vector<Scenario> kScenarios = {
      {"info", false, "II  "},
      {"display", false, "DI0x"},
      {"hidden_image", false, "H0x"},
      {"startup", true, ""},
      {"pattern_ltr_invert_z2_repeat30", true, "Z2\nR30\nSLTIH0x"},
      {"pattern_rtl_z0_repeat_max", true, "Z0\nR32767\nSRTNH0x"},
      {"pattern_symm_invert_z2_repeat_max", true, "Z2\nR32767\nSSTIH0x"},
      {"pattern_symm_normal_z2_repeat30", true, "Z2\nR30\nSSTNH0x"},
  };
  return kScenarios;
}

// What a run's end says about itself, for the log of the corpus.
std::string Outcome(const RunResult& run) {
  std::string why = run.stderrText.substr(0, run.stderrText.find('\n'));
  return "exit " + std::to_string(run.exitStatus) + (why.empty() ? "" : ": " + why);
}

class HostileFileTest : public ::testing::TestWithParam<HostileFile> {};

TEST_P(HostileFileTest, ProgramGoesOnOrEndsSayingWhy) {
  const HostileFile& hostile = GetParam();
  for (const Scenario& scenario : Scenarios()) {
    SCOPED_TRACE(scenario.name);
    TempDir dir;
    InitFolder(dir.path());
    WriteFile(dir / (scenario.asPattern ? "PT1.BMP" : "TORUS.BMP"), hostile.bytes);
    RunOptions options;
    options.timeoutSeconds = 120;
    const RunResult run = RunVeldan(dir.path(), " " + scenario.script + "QQQQ", options);
    std::cout << "outcome " << hostile.name << " " << scenario.name << ": " << Outcome(run) << "\n";

    ASSERT_EQ(run.termSignal, 0) << "killed by a signal (9 when it hung)\n" << run.stderrText;
    for (const char* report : {"runtime error:", "Sanitizer"}) {
      EXPECT_EQ(run.stderrText.find(report), std::string::npos) << run.stderrText;
    }
    // It ended through the presenter, and not because the keys ran out.
    EXPECT_EQ(run.exitLine, run.exitStatus) << run.stdoutText.substr(0, 3000);
    EXPECT_NE(run.exitStatus, 255) << run.stdoutText.substr(0, 6000);
    if (run.exitStatus == 0) continue;
    const std::string runtimeError = "Runtime error " + std::to_string(run.exitStatus);
    const bool saysWhy =
        run.stderrText.find(runtimeError) != std::string::npos ||
        (run.exitStatus == 1 && run.stderrText.find("compression") != std::string::npos);
    EXPECT_TRUE(saysWhy) << run.stderrText;
    // The screen says it too (its first 40 characters fit on one row).
    EXPECT_NE(run.stdoutText.find(run.stderrText.substr(0, 40)), std::string::npos)
        << run.stdoutText.substr(run.stdoutText.size() > 3000 ? run.stdoutText.size() - 3000 : 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Corpus, HostileFileTest, ::testing::ValuesIn(HostileFiles()),
                         [](const ::testing::TestParamInfo<HostileFile>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace veldan::test
