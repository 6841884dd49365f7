#include "render/color_map_file.h"

#include <sys/stat.h>

#include <cstdio>

#include "core/file/byte_file.h"
#include "image/image_rows.h"
#include "pc/program_exit.h"

namespace veldan {
namespace {

// The opening error, said for a colour map (the program's own words after it).
std::string WhyNotOpened(const std::string& path, const ProgramExit& e) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return "is a folder, not a colour map";
  switch (e.code) {
    case dos_error::kFileNotFound:
      return "no such colour map (" + e.message + ")";
    case dos_error::kPathNotFound:
      return "its folder does not exist (" + e.message + ")";
    case dos_error::kAccessDenied:
      return "cannot be read as a colour map: no permission, or not a plain file (" + e.message +
             ")";
    default:
      return "cannot be read (" + e.message + ")";
  }
}

// Text has no control byte but blanks and line ends; Ctrl-Z ends the map.
bool IsTextByte(std::uint8_t c) {
  return c >= 32 ? c != 127
                 : (c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == 26);
}

// What the colour map must look like before the parser's lenience applies: its
// first token a number (a digit, a sign or "$"), and only text up to where it ends.
class TextCheck {
 public:
  // An empty string while the bytes look like text; the fault otherwise.
  std::string Take(std::span<const std::uint8_t> bytes) {
    for (const std::uint8_t c : bytes) {
      if (!IsTextByte(c)) return Fault("not text", c);
      if (!started_ && c > 32) {
        started_ = true;
        const bool number = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '$';
        if (!number) return Fault("not a number", c);
      }
      ++offset_;
    }
    return "";
  }

  // Whether a number has begun: a file of blanks alone holds no colour.
  bool Started() const { return started_; }

 private:
  std::string Fault(const char* what, std::uint8_t c) const {
    char text[160];
    std::snprintf(text, sizeof text,
                  "not a colour map (lines of red, green and blue): byte %llu is 0x%02X, %s",
                  static_cast<unsigned long long>(offset_), c, what);
    return text;
  }
  bool started_ = false;
  std::uint64_t offset_ = 0;
};

}  // namespace

std::vector<ColorMapEntry> ReadColorMapFile(const std::string& path) {
  ByteFile file;
  try {
    file = ByteFile::OpenRead(path);
  } catch (const ProgramExit& e) {
    throw ImageError(path + ": " + WhyNotOpened(path, e));
  }
  ColorMapParser parser;
  TextCheck text;
  try {
    while (!parser.Complete()) {
      const std::span<const std::uint8_t> bytes = file.Peek();
      if (bytes.empty()) break;
      const std::size_t used = parser.Feed(bytes);
      if (std::string fault = text.Take(bytes.first(used)); !fault.empty()) {
        throw ImageError(path + ": " + fault);
      }
      file.Advance(used);
    }
  } catch (const ProgramExit& e) {
    throw ImageError(path + ": cannot be read (" + e.message + ")");
  }
  std::vector<ColorMapEntry> entries = parser.Finish();
  if (entries.empty() || !text.Started())
    throw ImageError(path + ": holds no colour: an empty colour map");
  return entries;
}

}  // namespace veldan
