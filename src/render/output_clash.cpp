#include "render/output_clash.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "core/file/byte_file.h"

namespace veldan {
namespace {

namespace fs = std::filesystem;

// Where a name leads: the file it reaches, if it exists, and the folder and name it
// stands for with that folder's links resolved.
struct Reach {
  bool exists = false;
  bool plain = false;  // a regular file
  dev_t device = 0;
  ino_t inode = 0;
  std::string spot;
};

Reach ReachOf(const std::string& path) {
  Reach reach;
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    reach.exists = true;
    reach.plain = S_ISREG(info.st_mode);
    reach.device = info.st_dev;
    reach.inode = info.st_ino;
  }
  const fs::path name(path);
  const fs::path folder = name.has_parent_path() ? name.parent_path() : fs::path(".");
  std::error_code error;
  fs::path resolved = fs::weakly_canonical(folder, error);
  if (error) resolved = fs::absolute(folder, error).lexically_normal();
  reach.spot = (resolved / name.filename()).string();
  return reach;
}

bool SameFile(const Reach& a, const Reach& b) {
  return a.exists && b.exists && a.device == b.device && a.inode == b.inode;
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
  std::vector<std::pair<const RunFile*, Reach>> made;
  for (const RunFile& output : outputs) {
    if (!Compared(output)) continue;
    const Reach reach = ReachOf(output.path);
    if (reach.exists && !reach.plain) continue;
    for (const RunFile& input : inputs) {
      if (Compared(input) && SameFile(reach, ReachOf(input.path))) {
        return Told(output) + " is " + Told(input) + ": nothing was made";
      }
    }
    for (const auto& [earlier, earlierReach] : made) {
      if (SameFile(reach, earlierReach) || reach.spot == earlierReach.spot) {
        return Told(*earlier) + " and " + Told(output) + " are the same file: nothing was made";
      }
    }
    made.emplace_back(&output, reach);
  }
  return std::nullopt;
}

}  // namespace veldan
