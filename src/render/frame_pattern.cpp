/*
 * Turns a name with one numbered directive into the list of existing files it stands for.
 * ParseFramePattern splits the text into the parts before and after the number, Name puts a number
 * back between them, and PatternFiles probes the disk with the names so made. The text is read by
 * hand, so a malformed directive ends in a UsageError.
 */
#include "render/frame_pattern.h"

#include <filesystem>

#include "image/image_rows.h"
#include "render/options.h"

namespace veldan {
namespace {

// The first frame's number is looked for among these, as 3D programs start at 0 or 1.
constexpr std::int64_t kLastFirstNumber = 4;

// The most digits %0Nd may ask for.
constexpr int kMaxDigits = 9;

// The error_code overload keeps a failed lookup from throwing: a path that can't be examined
// counts as no file.
bool IsFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// %d or %0Nd at `at` (after the %): the digits asked for and where the directive ends.
std::optional<std::pair<int, std::size_t>> Directive(const std::string& text, std::size_t at) {
  // Plain %d gives 0 digits, which Name takes as no padding.
  if (at < text.size() && text[at] == 'd') return std::pair{0, at + 1};
  if (at >= text.size() || text[at] != '0') return std::nullopt;
  std::size_t end = at + 1;
  int digits = 0;
  // The loop stops once the value passes kMaxDigits, so a long run of digits can't overflow the
  // int: "012d" stops at 12 and is refused below, while "04d" gives 4.
  while (end < text.size() && text[end] >= '0' && text[end] <= '9' && digits <= kMaxDigits) {
    digits = digits * 10 + (text[end] - '0');
    ++end;
  }
  if (end == at + 1 || digits < 1 || digits > kMaxDigits) return std::nullopt;
  if (end >= text.size() || text[end] != 'd') return std::nullopt;
  return std::pair{digits, end + 1};
}

}  // namespace

std::string FramePattern::Name(std::int64_t number) const {
  std::string digitsText = std::to_string(number);
  // With digits 4, 7 becomes 0007 and 12345 stays whole; the test also keeps the unsigned
  // subtraction below from wrapping.
  if (static_cast<int>(digitsText.size()) < digits) {
    digitsText.insert(0, static_cast<std::size_t>(digits) - digitsText.size(), '0');
  }
  return before + digitsText + after;
}

bool IsFramePattern(const std::string& name) {
  return name.find('%') != std::string::npos && !IsFile(name);
}

FramePattern ParseFramePattern(const std::string& text) {
  FramePattern pattern;
  bool numbered = false;
  std::string* part = &pattern.before;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] != '%') {
      *part += text[i++];
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '%') {
      *part += '%';
      i += 2;
      continue;
    }
    const auto directive = Directive(text, i + 1);
    // A second directive is refused just as a malformed one is.
    if (!directive || numbered) {
      throw UsageError(text + ": a pattern of frames takes one %d or %0Nd (N up to 9) for the " +
                       "frame's number and %% for a percent sign, nothing else after a %");
    }
    numbered = true;
    pattern.digits = directive->first;
    // Literal text from here on belongs after the number.
    part = &pattern.after;
    i = directive->second;
  }
  if (!numbered) throw UsageError(text + ": a pattern of frames needs %d or %0Nd for the number");
  return pattern;
}

std::vector<std::string> PatternFiles(const FramePattern& pattern) {
  std::int64_t first = 0;
  while (first <= kLastFirstNumber && !IsFile(pattern.Name(first))) ++first;
  if (first > kLastFirstNumber) {
    throw ImageError("no frame: none of " + pattern.Name(0) + " to " +
                     pattern.Name(kLastFirstNumber) + " is a file");
  }
  std::vector<std::string> files;
  // The first gap ends the list, so files 1, 2 and 4 give only 1 and 2.
  for (std::int64_t n = first; IsFile(pattern.Name(n)); ++n) files.push_back(pattern.Name(n));
  return files;
}

}  // namespace veldan
