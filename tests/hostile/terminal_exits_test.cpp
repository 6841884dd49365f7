// The ways of ending that the terminal presenter's own tests leave out, each in an
// 80x25 tmux session: a runtime error, the refusal of an unknown compression, and
// SIGTERM and SIGHUP (taken as Ctrl-Break), a write past the file size limit, and
// signals whose default action ends the process. After each the shell's terminal
// must be back as it was: every setting as before, the alternate screen left, and
// the reason for an end with a message readable below it, once.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/veldan_run.h"

namespace veldan::test {
namespace {

namespace fs = std::filesystem;

// Runs a command; its standard output and error together.
std::string Command(std::vector<std::string> args, int* status = nullptr) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    dup2(fds[1], STDERR_FILENO);
    close(fds[0]);
    close(fds[1]);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(fds[1]);
  std::string out;
  char buffer[4096];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) {
    out.append(buffer, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  int result = 0;
  waitpid(pid, &result, 0);
  if (status != nullptr) *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
  return out;
}

std::size_t Occurrences(const std::string& text, const std::string& needle) {
  std::size_t count = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos;
       at = text.find(needle, at + needle.size())) {
    ++count;
  }
  return count;
}

class TerminalExitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int status = -1;
    Command({"tmux", "-V"}, &status);
    if (status != 0) GTEST_SKIP() << "tmux is not installed";
    InitFolder(dir_.path());
  }
  void TearDown() override {
    if (started_) Tmux({"kill-server"});
  }

  // Starts the program in the terminal presenter (under `limits`, commands such as
  // "ulimit -f 200; "); the shell around it reports its exit code, whether the
  // terminal settings are those it started with, and the main modes.
  void Start(const std::string& limits = "") {
    WriteFile(dir_ / "run.sh",
              "cd '" + dir_.path().string() +
                  "'\n"
                  "before=$(stty -g)\n"
                  "(" +
                  limits +
                  "exec sh -c 'echo $$ > veldan.pid; exec env VELDAN_DISPLAY=terminal "
                  "VELDAN_SEED=1 VELDAN_FREE_BYTES=104857600 \"$0\"' '" VELDAN_BINARY
                  "')\n"
                  "echo \"EXIT=$?\"\n"
                  "if [ \"$(stty -g)\" = \"$before\" ]; then echo STTY=same; "
                  "else echo STTY=changed; fi\n"
                  "echo \"MODES: $(stty -a | tr ' ;' '\\n\\n' | "
                  "grep -x -E -- '-?(echo|icanon|isig)' | tr '\\n' ' ')\"\n"
                  "echo DONE\n"
                  "exec sleep 600\n");
    Tmux({"-f", "/dev/null", "new-session", "-d", "-s", "main", "-x", "80", "-y", "25",
          "env TERM=tmux-256color LANG=C.UTF-8 sh '" + (dir_ / "run.sh").string() + "'"});
    started_ = true;
    ASSERT_NE(WaitFor("VELDAN").find("VELDAN"), std::string::npos);
  }
  std::string Tmux(std::vector<std::string> args) {
    args.insert(args.begin(), {"tmux", "-L", socket_});
    return Command(args);
  }
  void Keys(const std::string& keys) {
    Tmux({"send-keys", "-t", "main", keys});
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
  std::string WaitFor(const std::string& needle) {
    std::string screen;
    for (int i = 0; i < 150; ++i) {
      screen = Tmux({"capture-pane", "-p", "-t", "main"});
      if (screen.find(needle) != std::string::npos) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return screen;
  }
  void Signal(int sig) {
    const pid_t pid = std::stoi(ReadFile(dir_ / "veldan.pid"));
    ASSERT_EQ(kill(pid, sig), 0);
  }
  // The end as the shell sees it: the exit code, `why` on the program's last screen
  // (left on the shell's screen), and the terminal modes the shell started with.
  void ExpectSaneEnd(int exitCode, const std::string& why) {
    const std::string screen = WaitFor("DONE");
    ASSERT_NE(screen.find("DONE"), std::string::npos) << screen;
    EXPECT_NE(screen.find("EXIT=" + std::to_string(exitCode)), std::string::npos) << screen;
    if (!why.empty()) {
      EXPECT_NE(screen.find(why), std::string::npos) << screen;
      EXPECT_LT(screen.find(why), screen.find("EXIT=")) << screen;
      // The last screen stays on the terminal with the message on it, so no second
      // copy goes to stderr there (which is the same terminal). The whole history
      // is searched: a copy may have scrolled out of view.
      const std::string history = Tmux({"capture-pane", "-p", "-S", "-", "-t", "main"});
      EXPECT_EQ(Occurrences(history, why), 1u) << history;
    }
    const std::size_t at = screen.find("MODES:");
    ASSERT_NE(at, std::string::npos) << screen;
    std::istringstream line(screen.substr(at + 6, screen.find('\n', at) - at - 6));
    const std::set<std::string> modes{std::istream_iterator<std::string>(line), {}};
    EXPECT_EQ(modes, (std::set<std::string>{"echo", "icanon", "isig"})) << screen;
    EXPECT_NE(screen.find("STTY=same"), std::string::npos) << screen;
    EXPECT_EQ(Tmux({"display-message", "-p", "-t", "main", "#{alternate_on}"}), "0\n");
    EXPECT_EQ(screen.find("Sanitizer"), std::string::npos) << screen;
  }

  // True once the run has a new file under way in the folder (within 15 seconds).
  bool NewFileUnderWay() {
    for (int i = 0; i < 150; ++i) {
      for (const auto& entry : fs::directory_iterator(dir_.path())) {
        if (entry.path().extension() == ".tmp") return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  // Ends the tmux session of a run, for another run in the same test.
  void EndSession() {
    Tmux({"kill-server"});
    started_ = false;
    // A fresh server for the next run: the old one may still be going away.
    socket_ += "-next";
    fs::remove(dir_ / "veldan.pid");
  }

  TempDir dir_;
  std::string socket_ = "veldan-exits-" + std::to_string(getpid());
  bool started_ = false;
};

TEST_F(TerminalExitTest, RuntimeErrorDuringTheHiddenImage) {
  // 200 blocks of 512 bytes: the 308,278 bytes of the hidden image do not fit.
  Start("ulimit -f 200; ");
  Keys("Space");
  WaitFor("CURRENT SETTINGS");
  Keys("h");
  WaitFor("Select Video Mode");
  Keys("0");
  ExpectSaneEnd(101, "Runtime error 101");
}

TEST_F(TerminalExitTest, UnknownCompressionIsRefusedAndTheMenuComesBack) {
  std::string torus = ReadFile(dir_ / "TORUS.BMP");
  torus[30] = 2;  // biCompression: RLE4
  WriteFile(dir_ / "TORUS.BMP", torus);
  Start();
  Keys("Space");
  WaitFor("CURRENT SETTINGS");
  Keys("d");
  Keys("i");
  const std::string refusal = WaitFor("Press any key to return to the menu");
  EXPECT_NE(refusal.find("TORUS.BMP has compression 2 (RLE4)."), std::string::npos) << refusal;
  EXPECT_EQ(refusal.find("Select Video Mode"), std::string::npos) << refusal;
  Keys("Space");
  WaitFor("CURRENT SETTINGS");
  Keys("q");
  ExpectSaneEnd(0, "");
}

TEST_F(TerminalExitTest, SigtermEndsAsCtrlBreak) {
  Start();
  Keys("Space");
  WaitFor("CURRENT SETTINGS");
  Signal(SIGTERM);
  ExpectSaneEnd(255, "^C");
}

TEST_F(TerminalExitTest, SighupEndsAsCtrlBreak) {
  Start();
  Keys("Space");
  WaitFor("CURRENT SETTINGS");
  Keys("c");  // in the middle of a menu, waiting for a key
  WaitFor("Select a file");
  Signal(SIGHUP);
  ExpectSaneEnd(255, "^C");
}

// Signals that end the process as their default action does, and SIGTERM, at the
// menu and in the middle of a hidden image (its new file under way): the
// terminal is given back first, and the run leaves the earlier hidden image as it was.
TEST_F(TerminalExitTest, FatalSignalsGiveTheTerminalBack) {
  WriteFile(dir_ / "HIDDEN.BMP", "an earlier hidden image");
  // SIGTERM is taken as Ctrl-Break: its end is the program's own.
  const std::pair<int, int> kEnds[] = {
      {SIGUSR1, 128 + SIGUSR1}, {SIGALRM, 128 + SIGALRM}, {SIGTERM, 255}};
  for (const auto& [sig, exitCode] : kEnds) {
    for (bool midRun : {false, true}) {
      SCOPED_TRACE(std::string(strsignal(sig)) + (midRun ? " mid-run" : " at the menu"));
      Start();
      Keys("Space");
      WaitFor("CURRENT SETTINGS");
      if (midRun) {
        Keys("h");
        WaitFor("Select Video Mode");
        Keys("0");
        ASSERT_TRUE(NewFileUnderWay()) << "the run never started its hidden image";
      }
      Signal(sig);
      ExpectSaneEnd(exitCode, "");
      EXPECT_EQ(ReadFile(dir_ / "HIDDEN.BMP"), "an earlier hidden image");
      for (const auto& entry : fs::directory_iterator(dir_.path())) {
        EXPECT_NE(entry.path().extension(), ".tmp") << "left behind: " << entry.path();
      }
      EndSession();
    }
  }
}

// The generators' files are complete only after their palette keys: a fatal signal
// or SIGTERM there leaves the file of an earlier run as it was.
TEST_F(TerminalExitTest, FatalSignalsAtAGeneratorsPaletteKeysLeaveItsEarlierFile) {
  struct Generator {
    std::string file;
    std::vector<std::string> keys;  // after the title key, up to the palette keys
  };
  const Generator kGenerators[] = {{"VELDAN.BMP", {"g", "i", "0", "t"}},
                                   {"PTVELDAN.BMP", {"g", "p", "0"}}};
  for (const Generator& generator : kGenerators) {
    const std::string earlier = "an earlier " + generator.file;
    WriteFile(dir_ / generator.file, earlier);
    for (const auto& [sig, exitCode] : {std::pair{SIGUSR1, 128 + SIGUSR1}, {SIGTERM, 255}}) {
      SCOPED_TRACE(generator.file + ", " + strsignal(sig));
      Start();
      Keys("Space");
      WaitFor("CURRENT SETTINGS");
      for (const std::string& key : generator.keys) Keys(key);
      ASSERT_TRUE(NewFileUnderWay()) << "the run never reached its palette keys";
      Signal(sig);
      ExpectSaneEnd(exitCode, "");
      EXPECT_EQ(ReadFile(dir_ / generator.file), earlier);
      for (const auto& entry : fs::directory_iterator(dir_.path())) {
        EXPECT_NE(entry.path().extension(), ".tmp") << "left behind: " << entry.path();
      }
      EndSession();
    }
  }
}

}  // namespace
}  // namespace veldan::test
