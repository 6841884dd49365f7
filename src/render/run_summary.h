#pragma once
// The line that ends a run on standard error. It shows on a terminal, with -v, and
// after any failure (the count then tells a log how many were made); never with -q.
// A run whose standard error is a file or a pipe and that made everything says nothing.
#include <chrono>
#include <string>

namespace veldan {

class RunSummary {
 public:
  // The clock starts now.
  RunSummary(bool quiet, bool verbose);
  // Whether the line shows for a run that had failures (or none).
  bool Shows(bool failed) const;
  double Seconds() const;
  // "veldan-render: M of N made in S s" then ", F failed" and ", DETAIL" when given.
  void Made(int made, int total, int failed, const std::string& detail = "") const;
  // A line of the caller's own after "veldan-render: ", when the line shows.
  void Say(const std::string& line, bool failed = false) const;

 private:
  bool quiet_;
  bool verbose_;
  bool terminal_;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace veldan
