#include "render/unwritten_output.h"

#include <array>
#include <cctype>
#include <filesystem>
#include <string_view>

namespace veldan {
namespace {

constexpr char kWritten[] = "use .png, .bmp, .ppm or .pgm";

struct Kind {
  std::string_view extension;
  std::string_view name;
};

// Formats people give names of that are read here, or are common, but not written.
constexpr std::array kNotWritten{Kind{"jpg", "JPEG"},  Kind{"jpeg", "JPEG"}, Kind{"jpe", "JPEG"},
                                 Kind{"jfif", "JPEG"}, Kind{"pam", "PAM"},   Kind{"pbm", "PBM"},
                                 Kind{"tif", "TIFF"},  Kind{"tiff", "TIFF"}, Kind{"webp", "WebP"}};

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::string UnwrittenOutput(const std::string& path) {
  if (path == "-") return "-o - writes standard output: give --format png, bmp, ppm or pgm";
  std::string extension = Lower(std::filesystem::path(path).extension().string());
  if (!extension.empty()) extension.erase(0, 1);
  if (extension == "gif")
    return "GIF output is made by --animate: for a still picture " + std::string(kWritten);
  for (const Kind& kind : kNotWritten) {
    if (kind.extension == extension)
      return std::string(kind.name) + " output is not written: " + kWritten;
  }
  return "cannot tell the output format from the name " + path + ": " + kWritten +
         ", or give --format";
}

}  // namespace veldan
