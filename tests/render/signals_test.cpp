// veldan-render hears SIGINT, SIGTERM and SIGHUP in every phase of a run (drawing a
// depth map, saving it, waiting on input that does not come) and ends within a second
// with 128 + the signal; a file-size limit is an error of the write. Nothing is left.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "support/veldan_run.h"

namespace veldan::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// What feeds the run's input while it waits.
enum class Feed {
  kNothing,       // no input is read
  kStalledFifo,   // in.pgm is a FIFO whose writer sent its header and waits
  kFifoNoWriter,  // in.pgm is a FIFO nobody opens for writing
  kStalledStdin,  // standard input is a pipe whose writer sent a header and waits
};

constexpr char kHeader[] = "P5\n64 40\n255\n0123456789";

// Whether `pid` is veldan-render with its watch started: its main thread blocks `signal`
// for the watch's thread to take. (Before that a signal ends it through the handler that
// removes its files and then as the system's default does, which says nothing of the run;
// a loaded machine can take longer than the wait below to get there.)
bool Hears(pid_t pid, int signal) {
  const std::string proc = "/proc/" + std::to_string(pid);
  std::ifstream command(proc + "/cmdline");
  std::string name;
  std::getline(command, name, '\0');
  if (name != "veldan-render") return false;  // not yet past the fork's exec
  std::ifstream status(proc + "/status");
  const std::uint64_t bit = std::uint64_t{1} << (signal - 1);
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigBlk:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) & bit) != 0;
  }
  return false;
}

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

bool HasTemporary(const fs::path& dir) {
  for (const std::string& name : Names(dir)) {
    if (name.rfind(".veldan-", 0) == 0) return true;
  }
  return false;
}

[[noreturn]] void ExecRender(const fs::path& dir, const std::vector<std::string>& args, int input,
                             std::optional<rlim_t> fileSizeLimit) {
  if (chdir(dir.c_str()) != 0) _exit(99);
  const int err = open(".stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (err < 0 || dup2(err, STDERR_FILENO) < 0) _exit(98);
  close(err);
  if (input >= 0 && dup2(input, STDIN_FILENO) < 0) _exit(97);
  if (fileSizeLimit) {
    const rlimit limit{*fileSizeLimit, *fileSizeLimit};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(96);
  }
  // The signals as a shell would leave them to a command.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ}) signal(s, SIG_DFL);
  std::vector<char*> argv{const_cast<char*>("veldan-render")};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(VELDAN_RENDER_BINARY, argv.data());
  _exit(95);
}

struct Case {
  std::string what;
  std::vector<std::string> args;
  Feed feed = Feed::kNothing;
  int signal = 0;  // 0: the run ends by itself
  // Signalled once a new file is under way; else after a moment, before there is one.
  bool atTemporary = false;
  std::optional<rlim_t> fileSizeLimit;
  int status = 0;
  std::string says;
};

TEST(RenderSignals, EveryPhaseEndsAtOnceAndLeavesNothing) {
  const std::vector<std::string> bigShape = {"--shape", "doughnut", "--size", "16384x16384"};
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> args = bigShape;
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  const std::vector<Case> cases = {
      {"SIGTERM while the shape is drawn",
       with({"-o", "o.png", "-q"}),
       Feed::kNothing,
       SIGTERM,
       false,
       {},
       128 + SIGTERM,
       "interrupted"},
      {"SIGTERM while --save-depth is written",
       with({"--save-depth", "s.png", "-o", "o.png", "-q"}),
       Feed::kNothing,
       SIGTERM,
       true,
       {},
       128 + SIGTERM,
       "interrupted"},
      {"SIGTERM while a FIFO's writer stalls",
       {"in.pgm", "-o", "o.png", "-q"},
       Feed::kStalledFifo,
       SIGTERM,
       true,
       {},
       128 + SIGTERM,
       "interrupted"},
      {"SIGHUP while a FIFO has no writer",
       {"in.pgm", "-o", "o.png", "-q"},
       Feed::kFifoNoWriter,
       SIGHUP,
       false,
       {},
       128 + SIGHUP,
       "interrupted"},
      {"SIGINT while standard input stalls",
       {"-", "-o", "o.png", "-q"},
       Feed::kStalledStdin,
       SIGINT,
       true,
       {},
       128 + SIGINT,
       "interrupted"},
      {"a file-size limit under --save-depth",
       {"--shape", "sphere", "--size", "2000x2000", "--save-depth", "s.bmp", "-o", "o.png", "-q"},
       Feed::kNothing,
       0,
       false,
       100 * 1024,
       1,
       "veldan-render: s.bmp: cannot write it: it would pass the largest file allowed"},
      {"a file-size limit under the render",
       {"--shape", "sphere", "--size", "2000x2000", "-o", "o.bmp", "-q"},
       Feed::kNothing,
       0,
       false,
       100 * 1024,
       1,
       "veldan-render: o.bmp: cannot write it: it would pass the largest file allowed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    int input = -1;
    int writer = -1;
    if (c.feed == Feed::kStalledFifo || c.feed == Feed::kFifoNoWriter) {
      ASSERT_EQ(mkfifo((dir / "in.pgm").c_str(), 0644), 0);
      // Opened for reading and writing, it waits for no reader and stays a writer.
      if (c.feed == Feed::kStalledFifo) writer = open((dir / "in.pgm").c_str(), O_RDWR | O_CLOEXEC);
    }
    if (c.feed == Feed::kStalledStdin) {
      int ends[2];
      ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
      input = ends[0];
      writer = ends[1];
    }
    if (writer >= 0) {
      ASSERT_EQ(write(writer, kHeader, sizeof kHeader - 1), ssize_t{sizeof kHeader - 1});
    }
    const std::vector<std::string> fixtures = Names(dir.path());

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) ExecRender(dir.path(), c.args, input, c.fileSizeLimit);
    if (input >= 0) close(input);

    int status = 0;
    Clock::time_point signalled{};
    if (c.signal != 0) {
      const Clock::time_point started = Clock::now();
      while (!Hears(child, c.signal) && Clock::now() - started < std::chrono::seconds(20)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      while (c.atTemporary && !HasTemporary(dir.path()) &&
             Clock::now() - started < std::chrono::seconds(20)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      if (!c.atTemporary) std::this_thread::sleep_until(started + std::chrono::milliseconds(150));
      if (c.atTemporary) {
        EXPECT_TRUE(HasTemporary(dir.path()));
      } else {
        EXPECT_FALSE(HasTemporary(dir.path()));  // before the first new file
      }
      // Still at work (or waiting): the signal falls in the phase.
      ASSERT_EQ(waitpid(child, &status, WNOHANG), 0);
      signalled = Clock::now();
      kill(child, c.signal);
    }
    waitpid(child, &status, 0);
    const auto took = Clock::now() - signalled;
    if (writer >= 0) close(writer);
    const std::string said = ReadFile(dir / ".stderr");
    fs::remove(dir / ".stderr");

    ASSERT_TRUE(WIFEXITED(status)) << said;
    EXPECT_EQ(WEXITSTATUS(status), c.status) << said;
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
    if (c.signal != 0) {
      EXPECT_LT(took, std::chrono::seconds(1));
    }
    EXPECT_EQ(Names(dir.path()), fixtures);
  }
}

}  // namespace
}  // namespace veldan::test
