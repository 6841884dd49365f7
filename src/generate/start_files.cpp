/*
 * Returns a fresh list whose sole entry is the graphics driver file.
 */
#include "generate/start_files.h"

#include "graphics/driver_file.h"

namespace veldan {

std::vector<StartFile> MakeStartFiles() {
  std::vector<StartFile> files;
  // Same spelling as kDriverFileName; change both together.
  files.push_back({"SVGA256.BGI", DriverFileContents()});
  return files;
}

}  // namespace veldan
