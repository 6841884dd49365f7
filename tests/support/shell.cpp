/*
 * Runs a command through the shell and collects its standard output, which is filled even when the
 * result is false.
 */
#include "support/shell.h"

#include <cstdio>

namespace veldan::test {

bool RunShell(const std::string& command, std::string& output) {
  output.clear();
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return false;
  char buffer[65536];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  // pclose waits for the command; only exit status 0 counts as success.
  return pclose(pipe) == 0;
}

}  // namespace veldan::test
