#pragma once
// The folder of a batch (-O DIR), made where it is missing.
#include <string>

namespace veldan {

// Makes the folder `path` and any of its parents that are missing; nothing when it is
// there. OutputError (with no name in it) says why it cannot be had.
void MakeOutputFolder(const std::string& path);

}  // namespace veldan
