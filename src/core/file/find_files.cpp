#include "core/file/find_files.h"

#include <dirent.h>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "pc/up_case.h"

namespace veldan {
namespace {

constexpr std::size_t kBaseLength = 8;
constexpr std::size_t kExtensionLength = 3;
using FcbName = std::array<char, kBaseLength + kExtensionLength>;

char Up(char c) {
  return static_cast<char>(UpCase(static_cast<std::uint8_t>(c)));
}

// Characters the old file system never held in a name. A name with one of them
// could not have been typed back to the program either, so it is not seen.
bool IsForbidden(char c) {
  auto code = static_cast<unsigned char>(c);
  if (code <= ' ' || code == 0x7F) return true;
  return std::string_view("\"*+,/:;<=>?[\\]|").find(c) != std::string_view::npos;
}

// One field of a name or mask, blank-padded to its width, as the old directory
// search compared them. In a mask '*' turns the rest of the field into '?'.
void FillField(std::string_view text, std::size_t width, char* out) {
  std::size_t i = 0;
  for (; i < width && i < text.size(); ++i) {
    if (text[i] == '*') {
      std::fill(out + i, out + width, '?');
      return;
    }
    out[i] = Up(text[i]);
  }
  std::fill(out + i, out + width, ' ');
}

FcbName Expand(std::string_view text) {
  FcbName expanded{};
  std::size_t dot = text.rfind('.');
  std::string_view base = text.substr(0, dot);
  std::string_view extension =
      dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  FillField(base, kBaseLength, expanded.data());
  FillField(extension, kExtensionLength, expanded.data() + kBaseLength);
  return expanded;
}

std::string UpperCopy(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) c = Up(c);
  return upper;
}

// A drive or directory in front of a mask is dropped: the program opens what it
// finds by bare name, so only the current directory is searched.
std::string_view BareMask(std::string_view mask) {
  std::size_t cut = mask.find_last_of(":\\/");
  return cut == std::string_view::npos ? mask : mask.substr(cut + 1);
}

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

}  // namespace

bool IsDosName(std::string_view name) {
  if (name.empty() || name.front() == '.') return false;
  if (std::count(name.begin(), name.end(), '.') > 1) return false;
  if (std::any_of(name.begin(), name.end(), [](char c) { return c != '.' && IsForbidden(c); })) {
    return false;
  }
  std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return name.size() <= kBaseLength;
  // "NAME." is no DOS name: the old system dropped a trailing dot, Linux keeps it.
  std::size_t extension = name.size() - dot - 1;
  return dot <= kBaseLength && extension >= 1 && extension <= kExtensionLength;
}

std::string DosNameFor(std::string_view name) {
  if (IsDosName(name)) return std::string(name);
  const auto keep = [](std::string_view part, std::size_t length) {
    std::string kept;
    for (char c : part) {
      if (kept.size() == length) break;
      if (c != '.' && !IsForbidden(c) && static_cast<unsigned char>(c) < 0x80) kept += Up(c);
    }
    return kept;
  };
  const std::size_t dot = name.rfind('.');
  const bool hasExtension = dot != std::string_view::npos && dot > 0;
  std::string base = keep(hasExtension ? name.substr(0, dot) : name, kBaseLength);
  const std::string extension = hasExtension ? keep(name.substr(dot + 1), kExtensionLength) : "";
  if (base.empty()) base = "FILE";
  return extension.empty() ? base : base + "." + extension;
}

bool MatchesDosMask(std::string_view name, std::string_view mask) {
  // A '?' matches any character, the blank padding too ("PT?.BMP" finds PT.BMP).
  FcbName target = Expand(name);
  FcbName pattern = Expand(mask);
  for (std::size_t i = 0; i < target.size(); ++i) {
    if (pattern[i] != '?' && pattern[i] != target[i]) return false;
  }
  return true;
}

std::vector<std::string> FindFiles(std::string_view mask) {
  return FindFilesIn("", BareMask(mask));
}

std::vector<std::string> FindFilesIn(const std::string& folder, std::string_view mask) {
  std::unique_ptr<DIR, DirCloser> dir(opendir(folder.empty() ? "." : folder.c_str()));
  if (!dir) return {};
  // Each match with its sort key: the upper-cased name, then the name itself.
  std::vector<std::pair<std::string, std::string>> matches;
  // Names that do not fit 8.3 are not seen, as the old system could not hold them.
  while (const dirent* entry = readdir(dir.get())) {
    std::string_view name(entry->d_name);
    if (IsDosName(name) && MatchesDosMask(name, mask)) {
      matches.emplace_back(UpperCopy(name), std::string(name));
    }
  }
  // Directory order: byte order after upper-casing, then the bytes themselves, so
  // that "the first match" is the same on every file system.
  std::sort(matches.begin(), matches.end());
  std::vector<std::string> found;
  found.reserve(matches.size());
  for (auto& match : matches) found.push_back(std::move(match.second));
  return found;
}

}  // namespace veldan
