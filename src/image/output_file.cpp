/*
 * Sends an output's bytes either into a ReplacingFile or straight to a descriptor, as TargetOf
 * decides once in the constructor. After that `stream_` tells the two apart: -1 means `file_` is
 * set, anything else means bytes pass through `buffer_` to the descriptor. Appending moves
 * `position_`, while `at_` follows where the file really stands, so that appends and placed writes
 * can be mixed. Commit must come last: it flushes the buffer or completes the file. Failures of
 * the core's file layer arrive as ProgramExit and leave as OutputError.
 */
#include "image/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>

#include "core/file/replacing_file.h"
#include "image/output_target.h"
#include "image/size_text.h"
#include "pc/program_exit.h"

namespace veldan {
namespace {

constexpr std::size_t kBufferBytes = std::size_t{1} << 20;

// Why a write failed, from the system's error number read at once where it failed.
std::string WriteFault(int error) {
  switch (error) {
    case ENOSPC:
      return "cannot write it: the disk is full";
    case EDQUOT:
      return "cannot write it: the disk quota is used up";
    case EFBIG:
      return "cannot write it: it would pass the largest file allowed (ulimit -f)";
    case EIO:
      return "cannot write it: an input/output error";
    default:
      return "cannot write it (is the disk full?)";
  }
}

// What a failed file operation of the core's file layer means for an output; `error`
// is errno as the failure left it.
OutputError Explained(const ProgramExit& exit, int error = errno) {
  // `error` matters only for kWriteFault. The default argument reads errno at the call, before the
  // strings built here could change it.
  switch (exit.code) {
    case dos_error::kFileNotFound:
    case dos_error::kPathNotFound:
      return OutputError("its folder does not exist");
    case dos_error::kAccessDenied:
      return OutputError("permission denied (or not a plain file)");
    case dos_error::kWriteFault:
      return OutputError(WriteFault(error));
    default:
      return OutputError(exit.message.empty() ? "cannot write it" : exit.message);
  }
}

// "out/a.bmp" gives "out", "/a.bmp" gives "/" and a bare "a.bmp" gives ".", so the result can
// always be handed to a system call as a folder.
std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A writable earlier file of one name in a folder the user may not write in: the
// one case the new file cannot be made where writing in place could.
bool LockedFolderAround(const std::string& path) {
  struct stat st {};
  // lstat does not follow a link, so a symbolic link fails S_ISREG here, and a file with further
  // hard links is left out too.
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 &&
         ::access(path.c_str(), W_OK) == 0 && ::access(FolderOf(path).c_str(), W_OK) != 0;
}

int OpenStream(const std::string& path) {
  int fd;
  do {
    // There is no O_CREAT or O_TRUNC: the name already reaches something that exists. O_NOCTTY
    // keeps a terminal from becoming the controlling one, and the loop repeats an open that a
    // signal interrupted, which can happen while a FIFO waits for its reader.
    fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd >= 0) return fd;
  if (errno == ENXIO) throw OutputError("is a socket or a device with nothing behind it");
  throw OutputError(std::string("cannot open it: ") + std::strerror(errno));
}

// The room the file system of the output's folder gives this user, when it says.
std::optional<std::uint64_t> RoomFor(const std::string& path) {
  struct statvfs fs {};
  // No figure means the room is unknown, and Reserve then goes on without the check.
  if (::statvfs(FolderOf(path).c_str(), &fs) != 0 || fs.f_frsize == 0) return std::nullopt;
  // Root may use the blocks kept back from the others.
  const auto blocks = ::geteuid() == 0 ? fs.f_bfree : fs.f_bavail;
  // statvfs counts blocks in units of f_frsize: 1000 free blocks of 4096 bytes are 4096000 bytes.
  // The cast makes the product 64 bits wide.
  return static_cast<std::uint64_t>(blocks) * fs.f_frsize;
}

}  // namespace

OutputFile::OutputFile(const std::string& path, bool inPlace) : path_(path) {
  const OutputTarget target = TargetOf(path);
  switch (target.kind) {
    case OutputTarget::Kind::kFolder:
      throw OutputError("is a folder");
    case OutputTarget::Kind::kDescriptor:
      // A duplicate is taken, numbered 3 or higher, so the destructor can close it while the
      // caller's own descriptor stays open and the standard numbers stay out of use.
      stream_ = ::fcntl(target.descriptor, F_DUPFD_CLOEXEC, 3);
      if (stream_ < 0) {
        throw OutputError("descriptor " + std::to_string(target.descriptor) + " is not open");
      }
      break;
    case OutputTarget::Kind::kStream:
      // A FIFO waits here for its reader, as a shell's redirection does.
      stream_ = OpenStream(path);
      break;
    case OutputTarget::Kind::kFile:
      try {
        file_ = std::make_unique<ReplacingFile>(
            path, inPlace ? LockedFolder::kWriteInPlace : LockedFolder::kRefuse);
      } catch (const ProgramExit& e) {
        // Tested before the general message, because only this refusal can be helped by writing in
        // place.
        if (e.code == dos_error::kAccessDenied && !inPlace && LockedFolderAround(path)) {
          throw OutputError(
              "its folder may not be written in, so no new file can be made beside it: it "
              "stays as it was (write elsewhere, or give --in-place to write over it, which "
              "leaves it half-made if the render fails)");
        }
        throw Explained(e);
      }
      // Leaves before the stream set-up below, so `stream_` stays -1, nothing is owned and no
      // buffer is reserved.
      return;
  }
  ownsStream_ = true;
  buffer_.reserve(kBufferBytes);
}

OutputFile::~OutputFile() {
  // Nothing is flushed here: bytes still in `buffer_` are dropped unless Commit ran first.
  if (ownsStream_) ::close(stream_);
}

void OutputFile::Reserve(std::uint64_t bytes) {
  if (!file_) return;
  if (const auto room = RoomFor(path_); room && *room < bytes) {
    throw OutputError("needs " + ExactSizeText(bytes) + " but its file system has " +
                      ExactSizeText(*room) + " free: nothing was written");
  }
  planned_ = bytes;
  // The file layer takes a signed length, so a larger figure is kept in `planned_` but not passed
  // on.
  if (bytes <= static_cast<std::uint64_t>(INT64_MAX)) {
    file_->Reserve(static_cast<std::int64_t>(bytes));
  }
}

void OutputFile::WriteStream(std::span<const std::uint8_t> bytes) {
  const std::uint8_t* data = bytes.data();
  std::size_t size = bytes.size();
  while (size > 0) {
    // A pipe may take less than was offered: if 65536 of 1048576 bytes go, the loop offers the
    // other 983040 next.
    const ssize_t done = ::write(stream_, data, size);
    if (done < 0 && errno == EINTR) continue;
    // EPIPE is seen only when SIGPIPE does not end the process. It gets its own type so that
    // callers can tell a departed reader from a real failure.
    if (done < 0 && errno == EPIPE) throw ClosedPipe();
    if (done <= 0) throw OutputError(std::string("cannot write: ") + std::strerror(errno));
    data += done;
    size -= static_cast<std::size_t>(done);
  }
}

void OutputFile::Write(std::span<const std::uint8_t> bytes) {
  position_ += bytes.size();
  if (stream_ >= 0) {
    // The waiting bytes go out before the new ones, which keeps the order. With 1000000 bytes
    // waiting, a row of 100000 would pass 1048576, so the buffer is written first and the row
    // starts it afresh.
    if (buffer_.size() + bytes.size() > kBufferBytes) {
      WriteStream(buffer_);
      buffer_.clear();
    }
    // A block as large as the buffer gains nothing from being copied, so it is written directly;
    // the buffer is empty by now.
    if (bytes.size() >= kBufferBytes) {
      WriteStream(bytes);
    } else {
      buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    }
    return;
  }
  try {
    // `position_` already counts these bytes, so the append starts that much earlier. The seek is
    // needed only after a WriteAt moved the file elsewhere.
    const std::uint64_t from = position_ - bytes.size();
    if (at_ != from) file_->File().Seek(static_cast<std::int64_t>(from));
    file_->File().Write(bytes);
    at_ = position_;
  } catch (const ProgramExit& e) {
    throw Explained(e);
  }
}

// `file_` is null for a stream, hence the need for CanPlace(). `position_` is left alone, so the
// next Write returns to the end of the appended bytes.
void OutputFile::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  try {
    if (at_ != offset) file_->File().Seek(static_cast<std::int64_t>(offset));
    file_->File().Write(bytes);
    at_ = offset + bytes.size();
  } catch (const ProgramExit& e) {
    throw Explained(e);
  }
}

void OutputFile::Commit() {
  if (stream_ >= 0) {
    // Sends what is still waiting; the descriptor itself is closed by the destructor.
    WriteStream(buffer_);
    buffer_.clear();
    return;
  }
  try {
    file_->Commit();
  } catch (const ProgramExit& e) {
    throw Explained(e);
  }
}

}  // namespace veldan
