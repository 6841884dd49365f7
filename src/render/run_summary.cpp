/*
 * Times a run from the object's making and writes its closing line on standard error. The
 * constructor takes the start time and the terminal test once, Made builds the count line, and
 * both it and a caller's own line go through Say, which asks Shows.
 */
#include "render/run_summary.h"

#include <unistd.h>

#include <cstdio>

namespace veldan {

RunSummary::RunSummary(bool quiet, bool verbose)
    : quiet_(quiet),
      verbose_(verbose),
      terminal_(::isatty(STDERR_FILENO) == 1),
      start_(std::chrono::steady_clock::now()) {}

bool RunSummary::Shows(bool failed) const {
  // quiet_ outranks the rest: with it set, even a failed run prints no line.
  return !quiet_ && (verbose_ || terminal_ || failed);
}

double RunSummary::Seconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void RunSummary::Made(int made, int total, int failed, const std::string& detail) const {
  char timing[64];
  std::snprintf(timing, sizeof timing, " in %.2f s", Seconds());
  std::string line = std::to_string(made) + " of " + std::to_string(total) + " made" + timing;
  if (failed > 0) line += ", " + std::to_string(failed) + " failed";
  if (!detail.empty()) line += ", " + detail;
  Say(line, failed > 0);
}

void RunSummary::Say(const std::string& line, bool failed) const {
  if (Shows(failed)) std::fprintf(stderr, "veldan-render: %s\n", line.c_str());
}

}  // namespace veldan
