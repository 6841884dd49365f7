/*
 * Sends an output either to standard output through a memory buffer or to a ReplacingFile that
 * takes its name on Commit. Write appends and WriteAt patches a given offset; both share at_,
 * where the file really stands, while position_ counts appended bytes only. ProgramExit from
 * creating, writing or committing the file is turned into OutputError. Commit must come last for
 * either kind of output.
 */
#include "render/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "core/file/replacing_file.h"
#include "pc/program_exit.h"

namespace veldan {
namespace {

constexpr std::size_t kBufferBytes = std::size_t{1} << 20;

// What a failed file operation of the core's file layer means for an output.
OutputError Explained(const ProgramExit& exit) {
  switch (exit.code) {
    case dos_error::kFileNotFound:
    case dos_error::kPathNotFound:
      return OutputError("its folder does not exist");
    case dos_error::kAccessDenied:
      return OutputError("permission denied (or not a plain file)");
    case dos_error::kWriteFault:
      return OutputError("cannot write it (is the disk full?)");
    default:
      return OutputError(exit.message.empty() ? "cannot write it" : exit.message);
  }
}

}  // namespace

OutputFile::OutputFile(const std::string& path) {
  if (path == "-") {
    toStdout_ = true;
    buffer_.reserve(kBufferBytes);
    return;
  }
  struct stat st {};
  // stat follows links, so a link to a folder is refused too; a name that does not exist yet
  // passes.
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) throw OutputError("is a folder");
  try {
    file_ = std::make_unique<ReplacingFile>(path);
  } catch (const ProgramExit& e) {
    throw Explained(e);
  }
}

// Nothing is flushed here: bytes still buffered for standard output are dropped unless Commit ran.
OutputFile::~OutputFile() = default;

void OutputFile::Reserve(std::uint64_t bytes) {
  // The size is handed on as a signed 64-bit number, so a larger one is ignored; standard output
  // has nothing to reserve.
  if (file_ && bytes <= static_cast<std::uint64_t>(INT64_MAX)) {
    file_->Reserve(static_cast<std::int64_t>(bytes));
  }
}

void OutputFile::WriteStdout(std::span<const std::uint8_t> bytes) {
  const std::uint8_t* data = bytes.data();
  std::size_t size = bytes.size();
  // write may take only part of the bytes, so the loop goes on from where it stopped; EINTR just
  // tries again.
  while (size > 0) {
    const ssize_t done = ::write(STDOUT_FILENO, data, size);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0 && errno == EPIPE) throw ClosedPipe();
    if (done <= 0) throw OutputError(std::string("cannot write: ") + std::strerror(errno));
    data += done;
    size -= static_cast<std::size_t>(done);
  }
}

void OutputFile::Write(std::span<const std::uint8_t> bytes) {
  position_ += bytes.size();
  if (toStdout_) {
    // Flushing before the append keeps the bytes in order and the buffer within 1048576: with
    // 1000000 held and 100000 coming, the held ones go out first.
    if (buffer_.size() + bytes.size() > kBufferBytes) {
      WriteStdout(buffer_);
      buffer_.clear();
    }
    // The buffer is empty by now, so a block this large can go out directly without overtaking
    // earlier bytes.
    if (bytes.size() >= kBufferBytes) {
      WriteStdout(bytes);
    } else {
      buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    }
    return;
  }
  try {
    const std::uint64_t from = position_ - bytes.size();
    // After 100 appended bytes, a WriteAt of 4 bytes at 10 leaves at_ at 14, so the next append
    // seeks back to 100.
    if (at_ != from) file_->File().Seek(static_cast<std::int64_t>(from));
    file_->File().Write(bytes);
    at_ = position_;
  } catch (const ProgramExit& e) {
    throw Explained(e);
  }
}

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
  if (toStdout_) {
    WriteStdout(buffer_);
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
