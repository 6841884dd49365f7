// The window and terminal presenters are modules loaded only when chosen: a headless
// run loads none of their libraries, a presenter that cannot be used says why through
// its module, and a missing module is named.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/veldan_run.h"

namespace veldan::test {
namespace {

namespace fs = std::filesystem;

bool ModuleBuilt(const std::string& name) {
  return fs::exists(fs::path(VELDAN_BINARY).parent_path() / ("veldan-" + name + ".so"));
}

TEST(PresenterModulesTest, AHeadlessRunLoadsNoPresenterLibrary) {
  TempDir dir;
  InitFolder(dir.path());
  RunOptions options;
  options.env["LD_DEBUG"] = "libs";  // the dynamic loader names every library it loads
  const RunResult run = RunVeldan(dir.path(), " H0xQ", options);
  EXPECT_EQ(run.exitStatus, 0) << run.stderrText.substr(0, 2000);
  ASSERT_NE(run.stderrText.find("libc.so"), std::string::npos) << "the loader said nothing";
  for (const char* library : {"libSDL2", "libncurses", "libtinfo", "libchafa", "libglib",
                              "veldan-window", "veldan-terminal"}) {
    EXPECT_EQ(run.stderrText.find(library), std::string::npos) << library << " was loaded";
  }
}

TEST(PresenterModulesTest, APresenterThatCannotBeUsedSaysWhyThroughItsModule) {
  struct Case {
    const char* display;
    const char* why;
  };
  // No terminal on the pipes of the test; no X server for SDL's x11 driver.
  for (const Case& c :
       {Case{"terminal", "needs a terminal"}, Case{"window", "cannot open a window"}}) {
    if (!ModuleBuilt(c.display)) continue;
    SCOPED_TRACE(c.display);
    TempDir dir;
    InitFolder(dir.path());
    RunOptions options;
    options.env["VELDAN_DISPLAY"] = c.display;
    options.env["SDL_VIDEODRIVER"] = "x11";
    const RunResult run = RunVeldan(dir.path(), "", options);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.stderrText.find(c.why), std::string::npos) << run.stderrText;
    EXPECT_EQ(run.stderrText.find("cannot load"), std::string::npos) << run.stderrText;
  }
}

TEST(PresenterModulesTest, AMissingModuleIsNamed) {
  if (!ModuleBuilt("window")) GTEST_SKIP() << "built without the window presenter";
  TempDir bin;
  fs::copy_file(VELDAN_BINARY, bin / "veldan");
  TempDir dir;
  InitFolder(dir.path());
  RunOptions options;
  options.binary = bin / "veldan";
  options.env["VELDAN_DISPLAY"] = "window";
  const RunResult run = RunVeldan(dir.path(), "", options);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.stderrText.find("cannot load the window presenter"), std::string::npos)
      << run.stderrText;
  EXPECT_NE(run.stderrText.find("veldan-window.so"), std::string::npos) << run.stderrText;
}

}  // namespace
}  // namespace veldan::test
