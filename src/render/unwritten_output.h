#pragma once
// What to tell someone whose output name gives no format that is written.
#include <string>

namespace veldan {

// The usage message for an output `path` whose extension (any letter case) names no
// format written here: the format it does name ("JPEG output is not written: use .png,
// .bmp, .ppm or .pgm"), or that none can be told from it; "-" needs --format.
std::string UnwrittenOutput(const std::string& path);

}  // namespace veldan
