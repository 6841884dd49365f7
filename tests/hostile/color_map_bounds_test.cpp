// A colour map is read no further than its 256 entries, in bounded memory, and
// only from a plain file: a huge sparse file and a device, through each command
// that reads the map (the listing, the grid and the palette key M).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/veldan_run.h"

namespace veldan::test {
namespace {

namespace fs = std::filesystem;

struct MapCommand {
  const char* what;
  std::string script;  // from the title key on
};

const MapCommand kCommands[] = {
    {"list (I C)", " IC Q"},
    {"grid (D C)", " DC0 Q"},
    {"palette key M", " DI0mxQ"},
};

// The bound: what the same command takes with the start files' own map, plus a little; the
// sanitizers' own memory comes with both runs, so it holds in every build.
constexpr long kMarginKb = 8 * 1024;

long BaselineKb(const std::string& script) {
  TempDir dir;
  InitFolder(dir.path());
  return RunVeldan(dir.path(), script).maxRssKb;
}

TEST(ColorMapBounds, ThreeHundredLinesBeforeAFourGigabyteHoleAreReadAtOnce) {
  TempDir dir;
  InitFolder(dir.path());
  {
    std::ofstream map(dir / "VEL1.MAP", std::ios::binary | std::ios::trunc);
    for (int line = 0; line < 300; ++line) map << line % 256 << " 2 3\r\n";
  }
  fs::resize_file(dir / "VEL1.MAP", std::uintmax_t{4} << 30);  // a hole, no disk space
  for (const MapCommand& c : kCommands) {
    SCOPED_TRACE(c.what);
    const RunResult run = RunVeldan(dir.path(), c.script);
    EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
    EXPECT_LT(run.seconds, 1.0);
    EXPECT_LT(run.maxRssKb, BaselineKb(c.script) + kMarginKb);
  }
  const RunResult listed = RunVeldan(dir.path(), " IC Q");
  EXPECT_NE(listed.FindText("Col:255 R:255 G:2 B:3"), nullptr) << listed.stdoutText;
  EXPECT_EQ(listed.FindText("Col:256"), nullptr);
}

TEST(ColorMapBounds, ColourMapThatIsADeviceIsRuntimeError5) {
  for (const char* device : {"/dev/zero", "/dev/urandom"}) {
    TempDir dir;
    InitFolder(dir.path());
    fs::remove(dir / "VEL1.MAP");
    fs::create_symlink(device, dir / "VEL1.MAP");
    for (const MapCommand& c : kCommands) {
      SCOPED_TRACE(std::string(device) + ", " + c.what);
      const RunResult run = RunVeldan(dir.path(), c.script);
      EXPECT_EQ(run.exitStatus, 5) << run.stderrText;
      EXPECT_NE(run.stderrText.find("Runtime error 5"), std::string::npos) << run.stderrText;
      EXPECT_LT(run.seconds, 1.0);
      EXPECT_LT(run.maxRssKb, BaselineKb(c.script) + kMarginKb);
    }
  }
}

}  // namespace
}  // namespace veldan::test
