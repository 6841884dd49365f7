// Runs a shell command for a test and collects its standard output.
#pragma once

#include <string>

namespace veldan::test {

// True when the command ran and exited 0; `output` holds what it wrote either way.
bool RunShell(const std::string& command, std::string& output);

}  // namespace veldan::test
