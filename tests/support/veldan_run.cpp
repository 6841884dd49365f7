/*
 * Runs the program under test as a child process with the script on its standard input, and turns
 * its output into a RunResult. Threads feed the input, drain standard error and enforce the time
 * limit while the calling thread reads standard output; once the child has been reaped they are
 * joined and the transcript is parsed into frames, tones and an exit line. The remaining helpers
 * prepare and read the files and temporary folders a test works in.
 */
#include "support/veldan_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "core/graphics/driver_file.h"

namespace veldan::test {
namespace {

// Ends when every write end of the pipe is closed, or on a read error.
std::string Slurp(int fd) {
  std::string out;
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  return out;
}

}  // namespace

// Column and row count from 1; a position outside the stored colours makes at() throw.
int Frame::Color(int column1, int row1) const {
  char digit =
      colors.at(static_cast<std::size_t>(row1 - 1)).at(static_cast<std::size_t>(column1 - 1));
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  throw std::runtime_error(std::string("not a colour digit: ") + digit);
}

// The reference points into `frames`, so it must not outlive the result.
const Frame& RunResult::LastText() const {
  for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
    if (it->kind == "text") return *it;
  }
  throw std::runtime_error("no text frame in transcript:\n" + stdoutText);
}

const Frame* RunResult::FindText(const std::string& needle) const {
  for (const Frame& frame : frames) {
    if (frame.kind != "text") continue;
    for (const std::string& line : frame.lines) {
      if (line.find(needle) != std::string::npos) return &frame;
    }
  }
  return nullptr;
}

void ParseTranscript(const std::string& text, RunResult& result) {
  std::istringstream in(text);
  std::string line;
  Frame* current = nullptr;
  std::vector<std::string>* target = nullptr;
  int remaining = 0;
  while (std::getline(in, line)) {
    // Screen rows are taken before the markers are looked at, so a row that itself begins with
    // "--- " stays part of the screen.
    if (remaining > 0) {
      target->push_back(line);
      --remaining;
      continue;
    }
    if (line.rfind("--- text", 0) == 0) {
      result.frames.push_back(Frame{"text", line, {}, {}});
      // Taken anew after each push_back, because growth of the vector may move the frames and
      // leave older pointers dangling.
      current = &result.frames.back();
      target = &current->lines;
      remaining = 25;
    } else if (line.rfind("--- colors", 0) == 0 && current != nullptr) {
      target = &current->colors;
      remaining = 25;
    } else if (line.rfind("--- graphics", 0) == 0) {
      result.frames.push_back(Frame{"graphics", line, {}, {}});
      current = &result.frames.back();
    } else if (line.rfind("--- tone ", 0) == 0) {
      // The marker is 9 characters long, so "--- tone 440" yields 440.
      result.tones.push_back(std::atoi(line.c_str() + 9));
    } else if (line.rfind("--- exit ", 0) == 0) {
      result.exitLine = std::atoi(line.c_str() + 9);
    }
  }
}

RunResult RunVeldan(const std::filesystem::path& dir, const std::string& script,
                    const RunOptions& options) {
  std::filesystem::path binary = options.binary.empty() ? VELDAN_BINARY : options.binary;
  int inPipe[2], outPipe[2], errPipe[2];
  if (pipe(inPipe) != 0 || pipe(outPipe) != 0 || pipe(errPipe) != 0) {
    throw std::runtime_error("pipe failed");
  }
  pid_t pid = fork();
  if (pid == 0) {
    dup2(inPipe[0], 0);
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    // The originals must go once they are duplicated: a child that kept the write end of its own
    // input would never see end of file.
    for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) close(fd);
    // _exit leaves without running the exit handlers or flushing the stdio buffers copied from the
    // test process.
    if (chdir(dir.c_str()) != 0) _exit(126);
    if (options.fileSizeLimit) {
      const rlimit limit{*options.fileSizeLimit, *options.fileSizeLimit};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
    }
    // Clears settings inherited from the caller's shell, so that they cannot change the outcome.
    // The test's own `env` is applied last and can set any of them again.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("VELDAN_COLORS");
    unsetenv("VELDAN_SNAPSHOTS");
    unsetenv("VELDAN_SEED");
    unsetenv("VELDAN_FREE_BYTES");
    setenv("VELDAN_DISPLAY", "headless", 1);
    for (const auto& [key, value] : options.env) setenv(key.c_str(), value.c_str(), 1);
    execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // The parent's copies of the child's ends are closed, or the reads below would never reach end
  // of file.
  close(inPipe[0]);
  close(outPipe[1]);
  close(errPipe[1]);
  // Writing from a thread avoids a deadlock: a long script can fill the pipe while the child is
  // itself blocked on output nobody reads yet.
  std::thread writer([fd = inPipe[1], &script] {
    // A child that exits early then makes write fail instead of killing the test process; the
    // setting applies to the whole process.
    signal(SIGPIPE, SIG_IGN);
    std::size_t done = 0;
    while (done < script.size()) {
      ssize_t n = write(fd, script.data() + done, script.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    close(fd);
  });
  RunResult result;
  // Drained in parallel, since a full error pipe would stall the child before it closes its
  // output.
  std::thread errReader([&] { result.stderrText = Slurp(errPipe[0]); });
  std::thread watchdog;
  std::atomic<bool> finished = false;  // read by the watchdog thread
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
  watchdog = std::thread([&] {
    while (!finished && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Killing the child closes its pipe ends, which releases the read of standard output below.
    if (!finished) kill(pid, SIGKILL);
  });
  const auto started = std::chrono::steady_clock::now();
  result.stdoutText = Slurp(outPipe[0]);
  int status = 0;
  rusage usage{};
  // Waits only after the output is drained, and wait4 reports the resource use of this one child.
  wait4(pid, &status, 0, &usage);
  result.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  result.maxRssKb = usage.ru_maxrss;
  finished = true;
  watchdog.join();
  writer.join();
  errReader.join();
  close(outPipe[0]);
  close(errPipe[0]);
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.termSignal = WTERMSIG(status);
  ParseTranscript(result.stdoutText, result);
  return result;
}

TempDir::TempDir() {
  std::random_device device;
  auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = base / ("veldan-test-" + std::to_string(device()));
    // Returns false when the folder already exists, so a name in use leads to another attempt.
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary directory");
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Covers a failed open as well, since writing to an unopened stream leaves it in a failed state.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream all;
  // An empty file sets the fail bit on `all` only, and the result is an empty string.
  all << in.rdbuf();
  return all.str();
}

void InitFolder(const std::filesystem::path& dir) {
  // The quotes keep a path with spaces as one argument.
  std::string command =
      std::string("'") + VELDAN_INIT_BINARY + "' '" + dir.string() + "' >/dev/null";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("veldan-init failed");
}

void WriteDriverFile(const std::filesystem::path& dir) {
  WriteFile(dir / "SVGA256.BGI", DriverFileContents());
}

}  // namespace veldan::test
