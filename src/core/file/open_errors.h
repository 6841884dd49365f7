// The DOS error number a failed open or create of a file gives.
#pragma once

#include <string>

namespace veldan {

// `error` is the errno of the failed call; `name` the file's name, to tell a missing
// file (2) from a missing folder on the way to it (3).
int OpenErrorNumber(int error, const std::string& name);

}  // namespace veldan
