// Starting and closing graphics: the driver file, detection, modes and the
// drawing state every start resets.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/graphics/driver_file.h"
#include "core/palette/start_palette.h"
#include "graphics_fixture.h"
#include "pc/program_exit.h"
#include "support/veldan_run.h"

namespace veldan::test {
namespace {

// Runs GraphicsDevice through starts and closes and reads the outcome from the device, the machine
// state in pc and the counters of the presenter. Start hands the fixture's own folder to
// InitGraph, which writes the driver number and mode back through its references, so tests that
// check them keep both in variables. StartMode takes the detection path instead: it installs a
// routine that answers with the wanted mode and starts with driver 0. A start that fails arrives
// as a thrown ProgramExit, which the driver file tests catch.
class GraphicsStartTest : public GraphicsTest {
 protected:
  // Starts graphics with the driver file of `dir`, as StartGraphics does.
  void Start(std::int16_t& driver, std::int16_t& mode) {
    device.InitGraph(driver, mode, dir.path().string());
  }
  void StartMode(int wanted) {
    std::int16_t driver = 0;
    std::int16_t mode = 0;
    // The routine captures by value because the device keeps it and calls it again on later starts
    // with driver 0, after this function has returned.
    device.InstallUserDriver("SVGA256", [wanted] { return wanted; });
    Start(driver, mode);
  }
};

TEST_F(GraphicsStartTest, EachModeHasItsSize) {
  struct Case {
    int mode, width, height;
  };
  // Mode numbers do not follow size: mode 5 is lower than mode 1. The largest coordinate is one
  // less than the size, so mode 5 must report 639 and 349.
  const Case cases[] = {{0, 320, 200},  {1, 640, 400}, {2, 640, 480},  {3, 800, 600},
                        {4, 1024, 768}, {5, 640, 350}, {6, 1280, 1024}};
  for (const Case& c : cases) {
    EXPECT_EQ(ModeSize(c.mode).width, c.width);
    EXPECT_EQ(ModeSize(c.mode).height, c.height);
    StartMode(c.mode);
    EXPECT_EQ(device.GetMaxX(), c.width - 1) << "mode " << c.mode;
    EXPECT_EQ(device.GetMaxY(), c.height - 1) << "mode " << c.mode;
    EXPECT_EQ(pc.videoMode, c.mode);
    EXPECT_TRUE(pc.graphicsMode);
    EXPECT_TRUE(device.Active());
  }
}

TEST_F(GraphicsStartTest, DetectionEntersTheModeTheRoutineReturns) {
  int calls = 0;
  const int number = device.InstallUserDriver("SVGA256", [&calls] {
    ++calls;
    return 5;
  });
  std::int16_t driver = 0;
  // Differs from the routine's 5, so the value found afterwards can only have come from detection.
  std::int16_t mode = 3;
  Start(driver, mode);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(mode, 5);
  EXPECT_EQ(driver, number);
  EXPECT_EQ(device.GetMaxY(), 349);
  EXPECT_EQ(presenter.modeChanges, 1);

  // Every start with driver 0 asks again.
  driver = 0;
  // The first start left the installed driver's number in the variable; without the 0 put back,
  // this start would not ask for detection.
  Start(driver, mode);
  EXPECT_EQ(calls, 2);
}

TEST_F(GraphicsStartTest, InstallingTheSameNameAgainReplacesTheRoutine) {
  int oldCalls = 0;
  const int first = device.InstallUserDriver("SVGA256", [&oldCalls] {
    ++oldCalls;
    return 1;
  });
  // The counter in the old routine shows that it is dropped rather than called first and
  // overruled.
  const int second = device.InstallUserDriver("SVGA256", [] { return 2; });
  EXPECT_EQ(first, second);
  std::int16_t driver = 0;
  std::int16_t mode = 0;
  Start(driver, mode);
  EXPECT_EQ(oldCalls, 0);
  EXPECT_EQ(mode, 2);
  EXPECT_EQ(device.GetMaxY(), 479);
}

TEST_F(GraphicsStartTest, ModeOutsideTheTableStartsModeZero) {
  // One past the last mode, one below the first, and the largest value a 16-bit mode can hold.
  for (int offered : {7, -1, 32767}) {
    StartMode(offered);
    EXPECT_EQ(pc.videoMode, 0) << offered;
    EXPECT_EQ(device.GetMaxX(), 319) << offered;
  }
  // A driver number given directly uses the mode given.
  std::int16_t driver = 10;
  std::int16_t mode = 4;
  // The routine left by the loop still offers 32767, which would end in mode 0; a width of 1024
  // therefore shows that the mode argument was used and detection skipped.
  Start(driver, mode);
  EXPECT_EQ(device.GetMaxX(), 1023);
  mode = 9;
  Start(driver, mode);
  // The replacement mode is written back too, so the caller sees 0 instead of its own 9.
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(device.GetMaxX(), 319);
}

TEST_F(GraphicsStartTest, EveryStartResetsTheDrawingStateAndTheScreen) {
  StartMode(0);
  device.SetColor(3);
  device.SetFillStyle(1, 4);
  device.SetLineStyle(0, 0, 3);
  device.SetTextStyle(0, 0, 4);
  device.SetTextJustify(1, 1);
  device.SetRgbPalette(255, 1, 2, 3);
  // Covers the whole 320 x 200 screen in colour 4, so the later check of pixel (100, 100) fails if
  // the start does not clear it.
  device.Bar(0, 0, 319, 199);

  StartMode(0);
  EXPECT_EQ(device.GetColor(), 255);
  EXPECT_EQ(device.LineThickness(), 1);
  EXPECT_EQ(device.TextHeight("A"), 8);
  EXPECT_EQ(pc.framebuffer.Palette(), StartPalette());
  EXPECT_EQ(device.GetPixel(100, 100), 0);
  device.Bar(10, 10, 10, 10);  // solid fill in colour 255
  EXPECT_EQ(device.GetPixel(10, 10), 255);
  // With the thickness of 3 set before the restart, the outline would span radii 4 to 6; dark
  // pixels at 54 and 56 prove it is back to one.
  device.Circle(50, 50, 5);  // thin outline in colour 255
  EXPECT_EQ(device.GetPixel(55, 50), 255);
  EXPECT_EQ(device.GetPixel(56, 50), 0);
  EXPECT_EQ(device.GetPixel(54, 50), 0);
  // Centred justification or size 4 left over from before would move or enlarge the letter, and
  // the blank row 99 would not sit directly above its bar.
  device.OutTextXY(100, 100, "T");  // left and top: the bar of 'T' on row 100
  EXPECT_EQ(Picture(100, 99, 107, 101), (Art{"........", ".#####..", "...#...."}));
}

TEST_F(GraphicsStartTest, StartPaletteBeginsWithTheTextColoursAndEndsWhite) {
  const auto& palette = StartPalette();
  EXPECT_EQ(palette[0], (Rgb6{0, 0, 0}));
  EXPECT_EQ(palette[1], (Rgb6{0, 0, 42}));   // blue
  EXPECT_EQ(palette[4], (Rgb6{42, 0, 0}));   // red
  EXPECT_EQ(palette[6], (Rgb6{42, 21, 0}));  // brown
  EXPECT_EQ(palette[14], (Rgb6{63, 63, 21}));
  EXPECT_EQ(palette[15], (Rgb6{63, 63, 63}));
  EXPECT_EQ(palette[255], (Rgb6{63, 63, 63}));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(TextColor(i), palette[i]);
  for (const Rgb6& c : palette) {
    EXPECT_LE(c.red, 63);
    EXPECT_LE(c.green, 63);
    EXPECT_LE(c.blue, 63);
  }
}

TEST_F(GraphicsStartTest, CloseGraphReturnsToTextAndIsHarmlessTwice) {
  StartMode(2);
  EXPECT_EQ(presenter.modeChanges, 1);
  device.CloseGraph();
  EXPECT_FALSE(pc.graphicsMode);
  // One change for the start and one for the close; the second close finds no graphics and must
  // not add a third.
  EXPECT_EQ(presenter.modeChanges, 2);
  device.CloseGraph();
  EXPECT_EQ(presenter.modeChanges, 2);
}

TEST_F(GraphicsStartTest, DetectGraphReportsVgaUnlessAnotherAdapterIsSet) {
  int adapter = -1;
  int mode = -1;
  device.DetectGraph(adapter, mode);
  EXPECT_EQ(adapter, kAdapterVga);
  device.SetDetectedAdapter(kAdapterMcga);
  device.DetectGraph(adapter, mode);
  EXPECT_EQ(adapter, kAdapterMcga);
}

TEST_F(GraphicsStartTest, DriverFileMissingForeignOrUnreadableEndsTheProgram) {
  const std::string ours = DriverFileContents();
  const std::string foreign = "a driver of some other program\r\n";
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // name, contents
    bool folderNamedDriver;  // a folder where the driver file should be
    int code;                // 0 when graphics start
  };
  const Case cases[] = {
      {"no file at all", {}, false, 1},
      {"someone else's driver", {{"SVGA256.BGI", foreign}}, false, 1},
      {"empty", {{"SVGA256.BGI", ""}}, false, 1},
      {"cut short", {{"SVGA256.BGI", ours.substr(0, 10)}}, false, 1},
      {"only the signature line", {{"SVGA256.BGI", std::string(kDriverSignature)}}, false, 0},
      {"DOS names ignore case", {{"svga256.bgi", ours}}, false, 0},
      // The look-up's directory order puts the upper-case spelling first.
      {"two spellings", {{"SVGA256.BGI", ours}, {"svga256.bgi", foreign}}, false, 0},
      {"a name not 8.3 is not seen", {{"SVGA256.BGI.OLD", ours}}, false, 1},
      // Found, but the file layer cannot read it: its own error, not "foreign".
      {"a folder of that name", {}, true, dos_error::kAccessDenied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh folder for each case keeps one case's driver file from being found by the next.
    TempDir other;
    for (const auto& [name, contents] : c.files) WriteFile(other / name, contents);
    if (c.folderNamedDriver) std::filesystem::create_directory(other / "SVGA256.BGI");
    std::int16_t driver = 0;
    std::int16_t mode = 0;
    device.InstallUserDriver("SVGA256", [] { return 1; });
    if (c.code == 0) {
      device.InitGraph(driver, mode, other.path().string());
      EXPECT_EQ(device.GetMaxX(), 639);
      // Leaves graphics mode before the next case, whose check that graphics stayed off would
      // otherwise see this start.
      device.CloseGraph();
      continue;
    }
    try {
      device.InitGraph(driver, mode, other.path().string());
      // Records the failure without leaving the test, so the check after the handler and the
      // remaining cases still run.
      ADD_FAILURE() << "graphics started";
    } catch (const ProgramExit& exit) {
      EXPECT_EQ(exit.code, c.code);
      // Code 1 has a message naming the driver file; other codes are reported as a runtime error
      // with their number.
      const std::string expected =
          c.code == 1 ? "SVGA256.BGI" : "Runtime error " + std::to_string(c.code);
      EXPECT_NE(exit.message.find(expected), std::string::npos) << exit.message;
    }
    EXPECT_FALSE(pc.graphicsMode);
  }
}

// Root reads every file, so a root run looks as an ordinary user while one lives;
// the user is given back even when a check fails on the way.
class AsOrdinaryUser {
 public:
  AsOrdinaryUser() : root_(::geteuid() == 0) {
    constexpr uid_t kNobody = 65534;
    if (root_) {
      // A failed check here does not stop construction, so the destructor still runs and restores
      // the user.
      EXPECT_EQ(::seteuid(kNobody), 0);
    }
  }
  ~AsOrdinaryUser() {
    if (root_) {
      // Only the effective user was changed, so the process may still take root back.
      EXPECT_EQ(::seteuid(0), 0);
    }
  }
  // A copy would restore root when it died, while the first object was still meant to be in force.
  AsOrdinaryUser(const AsOrdinaryUser&) = delete;
  AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

 private:
  bool root_;
};

// Without the right to read it.
TEST_F(GraphicsStartTest, DriverFileWithoutReadPermissionGivesAccessDenied) {
  TempDir other;
  WriteFile(other / "SVGA256.BGI", DriverFileContents());
  namespace fs = std::filesystem;
  // The ordinary user must be able to list and enter the folder, so that the file is found and the
  // error comes from reading it.
  fs::permissions(other.path(), fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
  // Removes the owner's right as well, which matters when the tests run as a normal user who owns
  // the file.
  fs::permissions(other / "SVGA256.BGI", fs::perms::none);
  std::int16_t driver = 0;
  std::int16_t mode = 0;
  int code = 0;
  std::string message;
  {
    // Declared outside the try block, so the user change ends with the surrounding braces, before
    // the checks and the removal of the folder.
    AsOrdinaryUser user;
    try {
      device.InitGraph(driver, mode, other.path().string());
    } catch (const ProgramExit& exit) {
      code = exit.code;
      message = exit.message;
    }
  }
  EXPECT_EQ(code, dos_error::kAccessDenied);
  EXPECT_EQ(message, "Runtime error 5");
}

TEST_F(GraphicsStartTest, EmptyPathLooksInTheCurrentDirectory) {
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  std::int16_t driver = 0;
  std::int16_t mode = 0;
  device.InstallUserDriver("SVGA256", [] { return 3; });
  // The current directory belongs to the whole process; catching a throw here lets the next line
  // put it back even when the start fails.
  EXPECT_NO_THROW(device.InitGraph(driver, mode, ""));
  std::filesystem::current_path(before);
  EXPECT_EQ(device.GetMaxX(), 799);
}

}  // namespace
}  // namespace veldan::test
