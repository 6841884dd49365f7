// Errors of veldan-render: a bad file in a batch is named and skipped, bad usage
// exits 2 with a hint, and no failed or interrupted render leaves a partial file or
// damages an earlier one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "render/render_run.h"
#include "support/test_bmp.h"
#include "support/veldan_run.h"

namespace veldan::test {
namespace {

namespace fs = std::filesystem;

// The width of 64 is a multiple of 4, so BMP rows need no padding and the file is 1078 + 64 * 40 =
// 3638 bytes; the tests cut it by that arithmetic. Each call gives the same bytes, so a fresh call
// also serves to check that a file is unchanged.
std::string SmallDepth() {
  return MakeTestBmp(64, 40, [](int x, int y) { return static_cast<std::uint8_t>((x + y) % 40); })
      .Bytes();
}

// Files other than `keep` in the folder: a left-over temporary file shows here.
std::vector<std::string> Names(const fs::path& dir) {
  // Each entry directly in the folder is listed, the test's inputs included, so an expected list
  // must name those too. Sorting is needed because directory iteration has no set order.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(RenderErrors, ABadFileInABatchIsNamedAndSkippedAndTheExitIsOne) {
  TempDir dir;
  fs::create_directory(dir / "in");
  fs::create_directory(dir / "out");
  WriteFile(dir / "in/good.bmp", SmallDepth());
  // The name says PNG but the first bytes don't, so the file has to be refused by its content.
  WriteFile(dir / "in/cube.png", "GIF89a, not a PNG at all");
  std::string cut = SmallDepth();
  cut.resize(1078 + 64 * 10);  // the header claims 40 rows
  WriteFile(dir / "in/cut.bmp", cut);
  // One good file and three that fail in different ways: wrong content, rows cut short, no file at
  // all. The good one comes first, so the exit of 1 shows that a success doesn't hide later
  // failures.
  const RenderRun run =
      RunRender(dir.path(), {"in/good.bmp", "in/cube.png", "in/cut.bmp", "in/none.bmp", "-p",
                             "random", "--seed", "5", "-O", "out", "-f", "png"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.stderrText.find("veldan-render: in/cube.png: not a PNG file\n"), std::string::npos)
      << run.stderrText;
  EXPECT_NE(run.stderrText.find("veldan-render: in/cut.bmp: truncated: the rows need"),
            std::string::npos);
  EXPECT_NE(run.stderrText.find("veldan-render: in/none.bmp: No such file or directory"),
            std::string::npos);
  EXPECT_NE(run.stderrText.find("1 of 4 made"), std::string::npos);
  // An exact list: a partial picture or temporary file from any of the three failures would show
  // up here.
  EXPECT_EQ(Names(dir / "out"), std::vector<std::string>{"good.png"});
}

TEST(RenderErrors, BadUsageExitsTwoWithAHint) {
  TempDir dir;
  WriteFile(dir / "d.bmp", SmallDepth());
  WriteFile(dir / "e.bmp", SmallDepth());
  // The inputs named here exist and are sound, so only the usage can be at fault. The two nan
  // cases matter because every ordered comparison with NaN is false: a check written as "below 0
  // or above 2" would let it through.
  const std::vector<std::vector<std::string>> cases = {
      {"d.bmp", "-p", "random", "-o", "o.png", "-z", "2.5"},
      {"d.bmp", "-p", "random", "-o", "o.png", "-z", "nan"},
      {"d.bmp", "-p", "random", "-o", "o.png", "-z", "-nan"},
      {"d.bmp", "-p", "random", "-o", "o.png", "-r", "20"},
      {"d.bmp", "-p", "random", "-o", "o.png", "-r", "101"},
      {"d.bmp", "-p", "random", "-o", "o.png", "-s", "up"},
      {"d.bmp", "-p", "random", "-o", "o.png", "--palette", "random=9"},
      {"d.bmp", "-p", "random", "-o", "o.png", "--palette", "gold"},
      {"d.bmp", "-p", "random=0x5", "-o", "o.png"},
      {"d.bmp", "e.bmp", "-p", "random", "-o", "o.png"},
      {"d.bmp", "-p", "random", "-o", "o.tiff"},
      {"d.bmp", "-p", "random", "-o", "-"},
      {"d.bmp", "-p", "random"},
      {"d.bmp", "-p", "random", "-o", "o.png", "-O", "."},
      {"d.bmp", "-p", "random", "-o", "o.png", "-q", "-v"},
      {"d.bmp", "-p", "random", "-o", "o.png", "--frobnicate"},
  };
  for (const auto& args : cases) {
    std::string line;
    for (const auto& a : args) line += a + " ";
    SCOPED_TRACE(line);
    const RenderRun run = RunRender(dir.path(), args);
    EXPECT_EQ(run.exitStatus, 2) << run.stderrText;
    EXPECT_NE(run.stderrText.find("--help"), std::string::npos) << run.stderrText;
  }
  // Checked once after all the cases, as none of them may write anything, not even a temporary
  // file.
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"d.bmp", "e.bmp"}));
  EXPECT_EQ(RunRender(dir.path(), {"--help"}).exitStatus, 0);
  EXPECT_EQ(RunRender(dir.path(), {"--version"}).exitStatus, 0);
}

TEST(RenderErrors, AFailedRenderLeavesTheEarlierFileAsItWas) {
  TempDir dir;
  std::string cut = SmallDepth();
  // The header stays whole while the pixels fall short by one row of 64 bytes and 36 of the next,
  // so the fault lies at the end of the data.
  cut.resize(cut.size() - 100);
  WriteFile(dir / "cut.bmp", cut);
  WriteFile(dir / "out.png", "the earlier picture");
  const RenderRun run = RunRender(dir.path(), {"cut.bmp", "-p", "random", "-o", "out.png"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(ReadFile(dir / "out.png"), "the earlier picture");
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"cut.bmp", "out.png"}));
  // The output may not be an input: the depth map stays.
  WriteFile(dir / "d.bmp", SmallDepth());
  // The path is spelt "./d.bmp" on purpose: comparing the two names as text would not find that
  // they are the same file.
  EXPECT_EQ(
      RunRender(dir.path(), {"d.bmp", "-p", "random", "-o", "./d.bmp", "-f", "bmp"}).exitStatus, 2);
  EXPECT_EQ(ReadFile(dir / "d.bmp"), SmallDepth());
}

TEST(RenderErrors, AnInterruptedRenderLeavesNoFile) {
  TempDir dir;
  // 36 million pixels on one thread (-j 1) keep the render busy long enough for the signal to
  // arrive before it ends.
  constexpr int kW = 6000;
  constexpr int kH = 6000;
  std::string pgm = "P5\n" + std::to_string(kW) + " " + std::to_string(kH) + "\n255\n";
  pgm.resize(pgm.size() + static_cast<std::size_t>(kW) * kH, '\x40');
  WriteFile(dir / "big.pgm", pgm);
  WriteFile(dir / "out.png", "the earlier picture");
  // The test forks by itself because it needs the child's process id to send the signal.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child must leave through execl or _exit; returning would run the rest of the test program
  // a second time. Codes 99 and 98 tell a failed chdir or exec from the expected 130.
  if (child == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(99);
    freopen("/dev/null", "w", stderr);
    execl(VELDAN_RENDER_BINARY, "veldan-render", "big.pgm", "-p", "random", "-o", "out.png", "-j",
          "1", static_cast<char*>(nullptr));
    _exit(98);
  }
  // Interrupted once its new file exists, well before the end.
  for (int i = 0; i < 5000; ++i) {
    // A name beginning with .veldan- marks the new file being written. out.png can't serve as the
    // sign, since it is there from the start. The wait is bounded at 5000 rounds of at least 1 ms.
    const std::vector<std::string> names = Names(dir.path());
    if (std::any_of(names.begin(), names.end(),
                    [](const std::string& n) { return n.rfind(".veldan-", 0) == 0; }))
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  kill(child, SIGINT);
  int status = 0;
  waitpid(child, &status, 0);
  // The program has to handle SIGINT, tidy up and exit by itself; a process killed outright by the
  // signal fails here. SIGINT is 2, so the status is 130, as shells report it.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGINT);
  EXPECT_EQ(ReadFile(dir / "out.png"), "the earlier picture");
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"big.pgm", "out.png"}));
}

TEST(RenderErrors, AColourMapMustBeOneTheProgramCanRead) {
  TempDir dir;
  WriteFile(dir / "d.bmp", SmallDepth());
  // Line ends are CR LF, and the second line tries the number forms: $10 is hexadecimal (16), +20
  // has a sign, 300 is above a byte's range, and text follows the third value.
  WriteFile(dir / "good.map", "3 2 1\r\n$10 +20 300 rest of the line\r\n");
  fs::create_directory(dir / "folder");
  WriteFile(dir / "empty.map", "");
  // The colour after the 0x1A byte must not count, as the map is expected to hold none. The
  // literal is split because "\x1A1" would be read as one longer hex escape.
  WriteFile(dir / "blank.map",
            " \r\n\x1A"
            "1 2 3\r\n");
  // These two maps contain null bytes, so their lengths are given; without them the string would
  // end at the first null. In binary.map the first line takes bytes 0 to 6 and "4 " bytes 7 and 8,
  // which puts the null at byte 9.
  WriteFile(dir / "jpeg.map", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF", 10));
  WriteFile(dir / "binary.map", std::string("1 2 3\r\n4 \0\x01 6\r\n", 16));
  struct Case {
    const char* map;
    const char* says;
  };
  const Case cases[] = {
      {"folder", "folder: is a folder, not a colour map"},
      {".", ".: is a folder"},
      {"empty.map", "empty.map: holds no colour"},
      {"blank.map", "blank.map: holds no colour"},
      {"jpeg.map", "jpeg.map: not a colour map (lines of red, green and blue): byte 0 is 0xFF"},
      {"binary.map", "binary.map: not a colour map (lines of red, green and blue): byte 9 is 0x00"},
      {"none.map", "none.map: no such colour map"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.map);
    // Removed first, so that a file found after the run could only have come from that run.
    fs::remove(dir / "out.bmp");
    const RenderRun run = RunRender(
        dir.path(),
        {"d.bmp", "-p", "random", "--palette", std::string("map=") + c.map, "-o", "out.bmp", "-q"});
    EXPECT_EQ(run.exitStatus, 1);
    // rfind with position 0 tests only the start of the text, so the message must be the first
    // thing on standard error.
    EXPECT_EQ(run.stderrText.rfind(std::string("veldan-render: ") + c.says, 0), 0u)
        << run.stderrText;
    EXPECT_FALSE(fs::exists(dir / "out.bmp"));
  }
  // A map the program reads: its entries are the output's first colours (blue,
  // green, red in the BMP's table), the values read as the program reads them.
  const RenderRun run = RunRender(
      dir.path(), {"d.bmp", "-p", "random", "--palette", "map=good.map", "-o", "out.bmp", "-q"});
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  // The table starts at byte 54 with four bytes an entry. "3 2 1" is stored as 1, 2, 3, 0; $10 +20
  // 300 as 0xFF, 0x14, 0x10, 0, with 300 held to 255.
  EXPECT_EQ(ReadFile(dir / "out.bmp").substr(54, 8), std::string("\1\2\3\0\xFF\x14\x10\0", 8));
}

// A depth map of indices is looked over for its deepest depth before the render: from a
// FIFO (or a pipe, as `<(cat map.bmp)` gives) that would take the bytes the render waits
// for. The map is read once, and the run ends.
TEST(RenderErrors, AnIndexedDepthMapThroughAFifoIsReadOnce) {
  TempDir dir;
  ASSERT_EQ(mkfifo((dir / "d.bmp").c_str(), 0644), 0);
  // Opening a FIFO for writing blocks until a reader opens it, so the writer needs its own thread.
  // It supplies the map once: a second read by the program would wait for bytes that never come.
  std::thread writer([&] { WriteFile(dir / "d.bmp", SmallDepth()); });
  // timeout ends a stuck run after 20 seconds with status 124, so a hang shows as a failure
  // instead of stalling the tests.
  const std::string command = "cd '" + dir.path().string() +
                              "' && timeout 20 '" VELDAN_RENDER_BINARY
                              "' d.bmp -p random -o o.png -q";
  const int status = std::system(command.c_str());
  writer.join();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(fs::exists(dir / "o.png"));
}

}  // namespace
}  // namespace veldan::test
