#pragma once
// What the page does with a file the user uploads: the program's folder takes what
// the program reads, a picture it cannot read may be converted, the rest is refused.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace veldan {

enum class UploadKind {
  kKeep,     // the program reads it (words: a warning, or nothing)
  kConvert,  // a picture the program cannot read: the browser may decode it
  kRefuse,   // nothing the program reads
};

struct UploadVerdict {
  UploadKind kind = UploadKind::kRefuse;
  std::string words;  // whole sentences that name the file, for the page to show
};

// The name an upload gets in the program's folder: `name` itself when it fits 8.3
// in characters the PC's keyboard types (printable ASCII), otherwise the finder's
// DOS name for it with every other character dropped ("é.BMP" becomes FILE.BMP), so
// that every name the folder holds can be typed back to the program.
std::string UploadNameFor(std::string_view name);

// `name` is the file's name as uploaded, `bytes` its contents.
UploadVerdict CheckUpload(std::string_view name, std::span<const std::uint8_t> bytes);

}  // namespace veldan
