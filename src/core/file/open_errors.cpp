#include "core/file/open_errors.h"

#include <sys/stat.h>

#include <cerrno>

#include "pc/exit_codes.h"

namespace veldan {
namespace {

// A missing file and a missing folder on the way to it are different errors.
bool FolderOfNameExists(const std::string& name) {
  const auto slash = name.find_last_of('/');
  if (slash == std::string::npos) return true;
  const std::string folder = slash == 0 ? std::string("/") : name.substr(0, slash);
  struct stat info {};
  return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

int OpenErrorNumber(int error, const std::string& name) {
  switch (error) {
    case ENOENT:
      return FolderOfNameExists(name) ? dos_error::kFileNotFound : dos_error::kPathNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return dos_error::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return dos_error::kTooManyOpenFiles;
    case ENOSPC:
    case EDQUOT:
      return dos_error::kWriteFault;
    default:  // EACCES, EPERM, EISDIR, EROFS, ETXTBSY, ...
      return dos_error::kAccessDenied;
  }
}

}  // namespace veldan
