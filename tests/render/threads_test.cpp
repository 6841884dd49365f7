// The renderer's threads: as many as the cores it may run on allow (taskset narrows
// them), so that one core gives the reading thread and the signal watch alone; and
// the same picture, and the same revealed depth, on any number of threads.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "render/render_run.h"
#include "support/veldan_run.h"

namespace veldan::test {
namespace {

// ThreadSanitizer runs a thread of its own in the process it checks.
#if defined(__SANITIZE_THREAD__)
constexpr int kOwn = 1;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr int kOwn = 1;
#else
constexpr int kOwn = 0;
#endif
#else
constexpr int kOwn = 0;
#endif

// The cores this process may run on.
std::vector<int> UsableCpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  std::vector<int> cpus;
  if (sched_getaffinity(0, sizeof set, &set) != 0) return cpus;
  for (int c = 0; c < CPU_SETSIZE; ++c) {
    if (CPU_ISSET(c, &set)) cpus.push_back(c);
  }
  return cpus;
}

// The "Threads:" line of /proc/PID/status, or 0 once the process is gone.
int ThreadsOf(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  while (status >> key) {
    if (key == "Threads:") {
      int threads = 0;
      status >> threads;
      return threads;
    }
  }
  return 0;
}

struct Watched {
  int exitStatus = -1;
  int mostThreads = 0;
  int samples = 0;
};

// veldan-render with `args` in `dir`, allowed the first `cores` cores (as taskset
// -c would), its threads counted while it runs.
Watched WatchRender(const TempDir& dir, const std::vector<int>& cpus, int cores,
                    const std::vector<std::string>& args) {
  const pid_t child = fork();
  if (child == 0) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int i = 0; i < cores; ++i) CPU_SET(cpus[static_cast<std::size_t>(i)], &set);
    if (sched_setaffinity(0, sizeof set, &set) != 0) _exit(97);
    if (chdir(dir.path().c_str()) != 0) _exit(99);
    if (freopen("/dev/null", "w", stderr) == nullptr) _exit(96);
    std::vector<char*> argv{const_cast<char*>("veldan-render")};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(VELDAN_RENDER_BINARY, argv.data());
    _exit(98);
  }
  Watched watched;
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    watched.mostThreads = std::max(watched.mostThreads, ThreadsOf(child));
    ++watched.samples;
    usleep(200);
  }
  watched.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return watched;
}

TEST(RenderThreads, TheCoresItMayRunOnBoundItsThreads) {
  const std::vector<int> cpus = UsableCpus();
  ASSERT_FALSE(cpus.empty());
  struct Case {
    int cores;
    int fewest, most;  // threads seen at the most: the reader's and the signal watch's
  };                   // and one for each further core
  const Case cases[] = {{1, 2 + kOwn, 3 + kOwn}, {4, 5 + kOwn, 5 + kOwn}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cores << " cores");
    if (static_cast<int>(cpus.size()) < c.cores) {
      std::printf("    skipped: %zu cores usable\n", cpus.size());
      continue;
    }
    TempDir dir;
    const Watched w = WatchRender(dir, cpus, c.cores,
                                  {"--shape", "sphere", "--size", "4096x4096", "-p", "random",
                                   "--seed", "1", "-q", "-o", "out.ppm"});
    ASSERT_EQ(w.exitStatus, 0);
    std::printf("    %d cores: at most %d threads in %d looks\n", c.cores, w.mostThreads,
                w.samples);
    ASSERT_GE(w.samples, 10) << "the run ended before its threads could be counted";
    EXPECT_GE(w.mostThreads, c.fewest);
    EXPECT_LE(w.mostThreads, c.most);
  }
}

TEST(RenderThreads, EveryThreadCountGivesTheSamePictureAndTheSameRevealedDepth) {
  TempDir dir;
  struct Case {
    const char* what;
    std::vector<std::string> args;
  };
  const std::vector<std::string> sphere = {"--shape", "sphere", "--size", "701x523",
                                           "-p",      "random", "--seed", "4"};
  const Case cases[] = {{"classic", {}},
                        {"oversampled", {"--oversample", "3"}},
                        {"hidden-surface removal", {"--algorithm", "hsr"}},
                        {"true colour with marks", {"-f", "ppm", "--guide-marks"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string first;
    for (const char* jobs : {"1", "2", "7"}) {
      std::vector<std::string> args = sphere;
      args.insert(args.end(), c.args.begin(), c.args.end());
      args.insert(args.end(), {"-j", jobs, "-q", "-o", "out.bmp"});
      if (c.args.size() > 1 && c.args[0] == "-f") args.back() = "out.ppm";
      const RenderRun run = RunRender(dir.path(), args);
      ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
      const std::string picture = ReadFile(dir / args.back());
      ASSERT_GT(picture.size(), 701u * 523u);
      if (first.empty()) first = picture;
      EXPECT_TRUE(picture == first) << "-j " << jobs << " differs from -j 1";
    }
  }
  // Revealed on one thread and on five: the bands are searched in any order.
  ASSERT_EQ(RunRender(dir.path(), {"--shape", "doughnut", "--size", "420x300", "-p", "random",
                                   "--seed", "6", "-q", "-o", "hidden.png"})
                .exitStatus,
            0);
  std::string first;
  for (const char* jobs : {"1", "5"}) {
    const RenderRun run = RunRender(dir.path(), {"--reveal", "hidden.png", "-j", jobs, "-q", "-o",
                                                 std::string("depth-") + jobs + ".pgm"});
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    const std::string depth = ReadFile(dir / (std::string("depth-") + jobs + ".pgm"));
    ASSERT_GT(depth.size(), 420u * 300u);
    if (first.empty()) first = depth;
    EXPECT_TRUE(depth == first) << "-j " << jobs << " differs from -j 1";
  }
}

}  // namespace
}  // namespace veldan::test
