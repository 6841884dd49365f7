#pragma once
// Making an output must not destroy a file its own command reads.
#include <initializer_list>
#include <optional>
#include <string>

#include "services/program.h"

namespace veldan {

// A file a command reads, and what the user calls it ("input", "colour map", ...).
struct ReadFile {
  std::string kind;
  std::string name;
};

// The first of `reads` that `output` is the same file as (by name in any
// spelling, or by device and inode), if any.
std::optional<ReadFile> ReadFileAtOutput(const std::string& output,
                                         std::initializer_list<ReadFile> reads);

// Shows `lines`, then waits for a key to return to the menu.
void ShowRefusal(Program& program, std::initializer_list<std::string> lines);

}  // namespace veldan
