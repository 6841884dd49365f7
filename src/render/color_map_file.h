#pragma once
// A colour map file for --palette map=FILE, read as the interactive program reads
// one (the same parser, no further than the map goes), and refused where the
// program would show nothing sensible: a file that cannot be read, one with no
// entry, one that is no text (a picture given by mistake).
#include <string>
#include <vector>

#include "core/palette/color_map_reader.h"

namespace veldan {

// The entries; an ImageError naming `path` and the fault otherwise.
std::vector<ColorMapEntry> ReadColorMapFile(const std::string& path);

}  // namespace veldan
