#pragma once
// The look-up of a typed file name in the current directory.
#include <string>

namespace veldan {

// Replaces `name` with its first match in the current directory, or "NUL".
void ResolveFileName(std::string& name);

}  // namespace veldan
