#include "core/file/replacing_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/file/open_errors.h"
#include "pc/fatal_signals.h"
#include "pc/program_exit.h"

namespace veldan {
namespace {

constexpr int kAttempts = 100;
constexpr int kNewFileFlags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;

[[noreturn]] void Fail(int code) {
  throw RuntimeError(code);
}

std::string FolderOf(const std::string& name) {
  const auto slash = name.find_last_of('/');
  if (slash == std::string::npos) return {};
  return name.substr(0, slash + 1);
}

// The new file is always made in the name's folder: a missing part of the path is
// error 3, as for a plain create.
int CreateErrorNumber(int error) {
  return error == ENOENT ? dos_error::kPathNotFound : OpenErrorNumber(error, "");
}

// The signals stay blocked while a new file is opened and registered, so that no
// fatal signal can fall between the two and leave the file behind.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &saved_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t saved_{};
};

int OpenNoFollow(const std::string& name, int flags) {
  int fd;
  do {
    fd = ::open(name.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

ReplacingFile::ReplacingFile(std::string_view name, LockedFolder lockedFolder) : name_(name) {
  // Names that are no file to be made get the plain create's answer (or the
  // null device's bytes-to-nowhere).
  if (IsNullDeviceName(name) || name_.empty() || name_.back() == '/' ||
      name_.find('\0') != std::string::npos) {
    file_ = ByteFile::Create(name);
    return;
  }
  struct stat old {};
  const bool exists = ::lstat(name_.c_str(), &old) == 0;
  if (exists && (S_ISCHR(old.st_mode) || S_ISBLK(old.st_mode))) {
    // A device is no file to be replaced: it takes the bytes as it always did.
    file_ = ByteFile::Create(name);
    return;
  }
  const bool oldIsFile = exists && S_ISREG(old.st_mode);
  if (exists && !oldIsFile && !S_ISLNK(old.st_mode)) Fail(dos_error::kAccessDenied);
  // Renaming needs only the folder's permission: a file the user may not write
  // must stay as it is, as it did when it was opened for writing.
  if (oldIsFile && ::access(name_.c_str(), W_OK) != 0) Fail(dos_error::kAccessDenied);

  // Other new files of this process may be under way in the folder: the first
  // free number is taken.
  const std::string prefix = FolderOf(name_) + ".veldan-" + std::to_string(::getpid()) + "-";
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::string candidate = prefix + std::to_string(attempt) + ".tmp";
    int fd;
    int error = 0;
    {
      SignalsHeld held;
      fd = OpenNoFollow(candidate, kNewFileFlags);
      error = errno;
      if (fd >= 0) slot_ = RegisterTemporaryFile(candidate.c_str());
    }
    if (fd < 0 && error == EEXIST) continue;
    if (fd < 0 && error == EACCES && oldIsFile && old.st_nlink == 1 &&
        lockedFolder == LockedFolder::kWriteInPlace) {
      // A folder the user may not write in, around a file the user may write:
      // the file is written in place as it always was (but never through a link).
      fd = OpenNoFollow(name_, O_RDWR | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
      if (fd < 0) Fail(CreateErrorNumber(errno));
      file_ = ByteFile::Adopt(fd, name_);
      return;
    }
    if (fd < 0) Fail(CreateErrorNumber(error));
    temporary_ = std::move(candidate);
    // A replaced file keeps its permissions; a new one has those the umask leaves.
    if (oldIsFile) ::fchmod(fd, old.st_mode & 0777);
    fd_ = fd;
    file_ = ByteFile::Adopt(fd, name_);
    return;
  }
  Fail(dos_error::kAccessDenied);
}

ReplacingFile::~ReplacingFile() {
  Abandon();
}

void ReplacingFile::Abandon() {
  if (temporary_.empty()) return;
  // Removed while still open: the descriptor closes with file_, the name goes now.
  ::unlink(temporary_.c_str());
  UnregisterTemporaryFile(slot_);
  slot_ = -1;
  temporary_.clear();
}

void ReplacingFile::Reserve(std::int64_t bytes) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  // The size stays what is written; a file system that cannot reserve just writes.
  if (fd_ >= 0 && bytes > 0 && ::fallocate(fd_, FALLOC_FL_KEEP_SIZE, 0, bytes) == 0) {
    reserved_ = bytes;
  }
#else
  (void)bytes;
#endif
}

// Room reserved beyond what was written (a run stopped early) is given back.
void ReplacingFile::GiveBackUnused() {
  if (reserved_ == 0) return;
  file_.Flush();
  struct stat written {};
  if (::fstat(fd_, &written) == 0 && written.st_size < reserved_) {
    // A trim that fails only leaves the room reserved.
    [[maybe_unused]] const int trimmed = ::ftruncate(fd_, written.st_size);
  }
  reserved_ = 0;
}

void ReplacingFile::Commit() {
  // A failed flush or close throws here, and the destructor removes the new file.
  GiveBackUnused();
  fd_ = -1;
  file_.Close();
  if (temporary_.empty()) return;
  if (::rename(temporary_.c_str(), name_.c_str()) != 0) Fail(CreateErrorNumber(errno));
  // The name is taken now: the registration must not remove anything any more.
  UnregisterTemporaryFile(slot_);
  slot_ = -1;
  temporary_.clear();
}

}  // namespace veldan
