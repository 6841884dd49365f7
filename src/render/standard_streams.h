#pragma once
// Standard input, output and error as the program found them. One that was closed
// is opened on the null device, so that no file the program opens takes its number
// (a pattern read as standard input, a new file written as standard output).
#include <optional>
#include <string>
#include <vector>

#include "render/output_clash.h"

namespace veldan {

struct ClosedStreams {
  bool input = false;
  bool output = false;
};

// Called first: which streams were closed; each now stands open on /dev/null.
ClosedStreams OpenClosedStreams();

// What the user should be told of a "-" among `inputs` when standard input was
// closed, or among `outputs` when standard output was.
std::optional<std::string> ClosedStreamUse(const ClosedStreams& closed,
                                           const std::vector<RunFile>& inputs,
                                           const std::vector<RunFile>& outputs);

}  // namespace veldan
