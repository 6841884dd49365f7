#pragma once
// Runs an installed program with arguments, a chosen environment and a folder.
#include <filesystem>
#include <string>
#include <vector>

namespace veldan::test {

struct Output {
  std::string out;
  std::string err;
  int status = -1;  // exit status, -1 when the program did not exit normally
};

// Runs `argv` with exactly `env` as its environment, `input` on stdin, in `dir`.
Output RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                  const std::string& input = "",
                  const std::filesystem::path& dir = std::filesystem::current_path());

// A plain environment without a display, so nothing opens a window by default; `extra`
// comes first.
std::vector<std::string> PlainEnv(std::vector<std::string> extra = {});

}  // namespace veldan::test
