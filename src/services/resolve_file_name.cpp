/*
 * Swaps a typed name for a found one, in place.
 */
#include "services/resolve_file_name.h"

#include <vector>

#include "core/file/find_files.h"
#include "services/app_state.h"

namespace veldan {

void ResolveFileName(std::string& name) {
  std::vector<std::string> found = FindFiles(name);
  // front() needs a non-empty vector, so the empty case is settled first.
  name = found.empty() ? std::string("NUL") : found.front().substr(0, kMaxFileName);
}

}  // namespace veldan
