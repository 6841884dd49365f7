/*
 * Picks the usage message for an output path, going from the narrowest case to the widest:
 * standard output, an animation format, another known format, then an extension that no format
 * claims.
 */
#include "render/unwritten_output.h"

#include "image/image_format.h"

namespace veldan {

std::string UnwrittenOutput(const std::string& path) {
  if (path == "-") return "-o - writes standard output: give --format " + WrittenFormatList();
  const std::string use = "use " + WrittenFormatList(".");
  const ImageFormat* format = FormatOfExtension(LowerExtension(path));
  if (format != nullptr && format->animation) {
    return std::string(format->name) + " output is made by --animate: for a still picture " + use;
  }
  if (format != nullptr) return std::string(format->name) + " output is not written: " + use;
  return "cannot tell the output format from the name " + path + ": " + use + ", or give --format";
}

}  // namespace veldan
