#pragma once
// The one exception type of the program: it ends the run with an exit code.
#include <string>
#include <utility>

namespace veldan {

// Thrown wherever the program must stop at once (a failed file operation,
// Ctrl-Break, a file we refuse). main() catches it, restores the screen, shows
// `message` on the console and on stderr, and exits with `code`.
struct ProgramExit {
  int code = 0;
  std::string message;  // empty when the console already shows why
};

// "Runtime error N" with exit code N: the rule for every failed file operation.
inline ProgramExit RuntimeError(int code) {
  return ProgramExit{code, "Runtime error " + std::to_string(code)};
}

// DOS error numbers the file layer reports.
namespace dos_error {
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kAccessDenied = 5;
inline constexpr int kReadPastEnd = 100;
inline constexpr int kWriteFault = 101;
}  // namespace dos_error

}  // namespace veldan
