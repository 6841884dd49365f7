#pragma once
// The one exception type of the program: it ends the run with an exit code.
#include <string>
#include <utility>

#include "pc/exit_codes.h"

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

}  // namespace veldan
