/*
 * Decides how an output name is to be written by looking at the name and then at what it reaches.
 * TargetOf follows symbolic links by hand, asking at each step whether the name is one of this
 * process's descriptors. If no step matches, a stat of the original path sorts it into file,
 * folder or stream.
 */
#include "image/output_target.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string_view>

namespace veldan {
namespace {

// The links a name may pass through before the system itself gives up (ELOOP).
constexpr int kMostLinks = 40;

// N of "/dev/fd/N", "/proc/self/fd/N" or "/proc/<this process>/fd/N".
std::optional<int> DescriptorNamed(std::string_view path) {
  std::string_view rest;
  const std::string own = "/proc/" + std::to_string(::getpid()) + "/fd/";
  for (std::string_view prefix :
       {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/"), std::string_view(own)}) {
    if (path.substr(0, prefix.size()) == prefix) rest = path.substr(prefix.size());
  }
  // Nine digits at most keep the sum below within an int: 999999999 still fits. An empty rest
  // means no prefix matched or no number followed it.
  if (rest.empty() || rest.size() > 9) return std::nullopt;
  int n = 0;
  for (char c : rest) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

// The slash is kept so a link's target can be appended directly: "/a/b" gives "/a/", and "b" gives
// an empty string.
std::string FolderPart(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The link's target, read relative to the link's own folder.
std::optional<std::string> NextLink(const std::string& path) {
  std::string target(4096, '\0');
  const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
  // readlink cuts a long target without saying so, so a completely filled buffer counts as
  // unreadable.
  if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) return std::nullopt;
  target.resize(static_cast<std::size_t>(n));
  return target.front() == '/' ? target : FolderPart(path) + target;
}

}  // namespace

OutputTarget TargetOf(const std::string& path) {
  if (path == "-") return {OutputTarget::Kind::kDescriptor, STDOUT_FILENO};
  std::string at = path;
  for (int step = 0; step < kMostLinks; ++step) {
    // Tested before the link is followed, since /proc/self/fd/N is a link itself and its target
    // would no longer show the number.
    if (const auto fd = DescriptorNamed(at)) return {OutputTarget::Kind::kDescriptor, *fd};
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    const auto next = NextLink(at);
    if (!next) break;
    at = *next;
  }
  struct stat st {};
  // A name that stat cannot reach, one that does not exist yet included, gets the default: a file
  // to be made.
  if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
  if (S_ISDIR(st.st_mode)) return {OutputTarget::Kind::kFolder, -1};
  return {OutputTarget::Kind::kStream, -1};
}

}  // namespace veldan
