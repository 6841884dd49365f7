#include "render/output_clash.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <system_error>
#include <utility>

#include "core/file/byte_file.h"

namespace veldan {
namespace {

namespace fs = std::filesystem;

using FileId = std::pair<dev_t, ino_t>;

// The file a name reaches, its links followed; nothing when there is none. `plain`
// says whether it is a regular file.
std::optional<FileId> FileOf(const std::string& path, bool* plain = nullptr) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  if (plain != nullptr) *plain = S_ISREG(info.st_mode);
  return FileId{info.st_dev, info.st_ino};
}

std::optional<FileId> StandardInput() {
  struct stat info {};
  if (::fstat(STDIN_FILENO, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return FileId{info.st_dev, info.st_ino};
}

// The folder and name a name stands for, the folder's links resolved: two outputs not
// made yet are one file when these are equal.
std::string SpotOf(const std::string& path) {
  const fs::path name(path);
  const fs::path folder = name.has_parent_path() ? name.parent_path() : fs::path(".");
  std::error_code error;
  fs::path resolved = fs::weakly_canonical(folder, error);
  if (error) resolved = fs::absolute(folder, error).lexically_normal();
  return (resolved / name.filename()).string();
}

bool Compared(const RunFile& file) {
  return !file.path.empty() && file.path != "-" && !IsNullDeviceName(file.path);
}

std::string Told(const RunFile& file) {
  std::string told = file.role + " " + file.path;
  if (!file.note.empty()) told += " " + file.note;
  return told;
}

}  // namespace

std::optional<std::string> FindClash(const std::vector<RunFile>& inputs,
                                     const std::vector<RunFile>& outputs) {
  std::map<FileId, const RunFile*> read;
  for (const RunFile& input : inputs) {
    if (input.path == "-") {
      // Standard input redirected from a file: that file is read.
      if (const auto id = StandardInput()) read.emplace(*id, &input);
    } else if (Compared(input)) {
      if (const auto id = FileOf(input.path)) read.emplace(*id, &input);
    }
  }
  std::map<FileId, const RunFile*> madeFiles;
  std::map<std::string, const RunFile*> madeSpots;
  for (const RunFile& output : outputs) {
    if (!Compared(output)) continue;
    bool plain = false;
    const std::optional<FileId> id = FileOf(output.path, &plain);
    if (id && !plain) continue;
    if (id) {
      if (const auto input = read.find(*id); input != read.end()) {
        return Told(output) + " is " + Told(*input->second) + ": nothing was made";
      }
    }
    const std::string spot = SpotOf(output.path);
    const RunFile* earlier = nullptr;
    if (const auto same = madeSpots.find(spot); same != madeSpots.end()) earlier = same->second;
    if (const auto same = id ? madeFiles.find(*id) : madeFiles.end(); same != madeFiles.end()) {
      earlier = same->second;
    }
    if (earlier != nullptr) {
      return Told(*earlier) + " and " + Told(output) + " are the same file: nothing was made";
    }
    madeSpots.emplace(spot, &output);
    if (id) madeFiles.emplace(*id, &output);
  }
  return std::nullopt;
}

}  // namespace veldan
