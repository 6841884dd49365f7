#pragma once
// Runs the real program through its headless presenter and reads its transcript.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace veldan::test {

struct Frame {
  std::string kind;                 // "text" or "graphics"
  std::string header;               // the whole "--- ..." line
  std::vector<std::string> lines;   // text: 25 rows
  std::vector<std::string> colors;  // text with VELDAN_COLORS=1: 25 rows of hex digits
  std::string Row(int row1) const { return lines.at(static_cast<std::size_t>(row1 - 1)); }
  // Foreground 0..15 of a cell (column and row from 1) of a frame with colours.
  int Color(int column1, int row1) const;
};

struct RunResult {
  std::string stdoutText;
  std::string stderrText;
  std::vector<Frame> frames;
  std::vector<int> tones;  // Hz of every "--- tone" line, in order
  int exitLine = -1;       // N of "--- exit N", -1 when missing
  int exitStatus = -1;     // the process's own exit status (-1 if killed by a signal)
  int termSignal = 0;      // the signal that ended it, 0 if none
  double seconds = 0;      // from start to end
  long maxRssKb = 0;       // the most memory it held at once
  const Frame& LastText() const;
  const Frame* FindText(const std::string& needle) const;  // first text frame containing it
};

struct RunOptions {
  std::map<std::string, std::string> env;  // added to a clean headless environment
  int timeoutSeconds = 60;
  std::filesystem::path binary;  // default: the built veldan
  // RLIMIT_FSIZE in bytes: writes past it fail as on a full disk.
  std::optional<std::uint64_t> fileSizeLimit;
};

// Runs veldan in `dir` with `script` on stdin and VELDAN_DISPLAY=headless.
RunResult RunVeldan(const std::filesystem::path& dir, const std::string& script,
                    const RunOptions& options = {});

// Parses a transcript (exposed for tests of the contract itself).
void ParseTranscript(const std::string& text, RunResult& result);

// A fresh empty directory, removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

void WriteFile(const std::filesystem::path& path, const std::string& bytes);
std::string ReadFile(const std::filesystem::path& path);
// Writes every start file veldan-init makes into `dir`.
void InitFolder(const std::filesystem::path& dir);
// Writes only SVGA256.BGI into `dir`.
void WriteDriverFile(const std::filesystem::path& dir);

}  // namespace veldan::test
