#include "render/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace veldan {
namespace {

constexpr std::size_t kBufferBytes = std::size_t{1} << 20;

std::string Reason() {
  return std::strerror(errno);
}

}  // namespace

OutputFile::OutputFile(const std::string& path) : path_(path) {
  buffer_.reserve(kBufferBytes);
  if (path == "-") {
    toStdout_ = true;
    fd_ = STDOUT_FILENO;
    return;
  }
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) throw OutputError("is a folder");
    // The rename would replace a read-only file the user meant to keep.
    if (S_ISREG(st.st_mode) && ::access(path.c_str(), W_OK) != 0) {
      throw OutputError("cannot replace it: " + Reason());
    }
  }
  const std::size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp_ = folder + "." + base + "." + std::to_string(::getpid()) + "-" + std::to_string(attempt) +
            ".tmp";
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd_ >= 0 || errno != EEXIST) break;
  }
  if (fd_ < 0) {
    temp_.clear();
    throw OutputError("cannot create a file beside it: " + Reason());
  }
}

OutputFile::~OutputFile() {
  if (!toStdout_ && fd_ >= 0) ::close(fd_);
  if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

void OutputFile::WriteFd(const std::uint8_t* data, std::size_t size, std::uint64_t offset,
                         bool at) {
  while (size > 0) {
    const ssize_t done =
        at ? ::pwrite(fd_, data, size, static_cast<off_t>(offset)) : ::write(fd_, data, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) throw OutputError("cannot write: " + Reason());
    data += done;
    size -= static_cast<std::size_t>(done);
    offset += static_cast<std::uint64_t>(done);
  }
}

void OutputFile::Flush() {
  if (buffer_.empty()) return;
  WriteFd(buffer_.data(), buffer_.size(), 0, false);
  buffer_.clear();
}

void OutputFile::Write(std::span<const std::uint8_t> bytes) {
  position_ += bytes.size();
  if (bytes.size() >= kBufferBytes) {
    Flush();
    WriteFd(bytes.data(), bytes.size(), 0, false);
    return;
  }
  if (buffer_.size() + bytes.size() > kBufferBytes) Flush();
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

void OutputFile::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  Flush();
  WriteFd(bytes.data(), bytes.size(), offset, true);
}

void OutputFile::Commit() {
  Flush();
  if (toStdout_) {
    committed_ = true;
    return;
  }
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) throw OutputError("cannot write: " + Reason());
  if (::rename(temp_.c_str(), path_.c_str()) != 0)
    throw OutputError("cannot rename the new file into place: " + Reason());
  committed_ = true;
}

}  // namespace veldan
