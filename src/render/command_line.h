#pragma once
// veldan-render's command line: the options, their help, and the checks of what goes
// together that the parser itself cannot make.
#include <optional>

#include "render/options.h"

namespace veldan {

// Reads argv into `o`. An exit code when the run ends here: the usage (no arguments),
// --help, --version, or a usage error (told with the hint).
std::optional<int> ParseCommandLine(int argc, char** argv, Options& o);

}  // namespace veldan
