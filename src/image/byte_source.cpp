/*
 * Supplies bytes to the image readers from a file, from standard input or from memory, behind one
 * interface. ReadExact and Skip are built on the ReadSome, Seek, Position and Size of each source,
 * and turn a shortage of bytes into an ImageError that names the part being read. A size of 0
 * stands for unknown, as with a pipe, and decides whether Skip seeks or reads the bytes away. The
 * sources keep their own position, which moves with every read and seek.
 */
#include "image/byte_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "image/image_rows.h"

namespace veldan {
namespace {

// A file read through a buffer of its own, so that readers may take bytes a few at
// a time without a system call each.
class FileSource : public ByteSource {
 public:
  FileSource(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  ~FileSource() override {
    // Descriptor 0 is standard input, which this object did not open and so leaves open.
    if (fd_ > 0) ::close(fd_);
  }
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  std::size_t ReadSome(std::span<std::uint8_t> bytes) override {
    std::size_t done = 0;
    // A pipe may deliver less than was asked for, so the loop goes on until the request is filled
    // or a read returns 0. A short count therefore means the end of the data.
    while (done < bytes.size()) {
      if (at_ == end_) {
        // Large reads go straight into the caller's bytes.
        if (bytes.size() - done >= buffer_.size()) {
          const ssize_t got = ReadFd(bytes.data() + done, bytes.size() - done);
          if (got <= 0) break;
          done += static_cast<std::size_t>(got);
          position_ += static_cast<std::uint64_t>(got);
          continue;
        }
        const ssize_t got = ReadFd(buffer_.data(), buffer_.size());
        if (got <= 0) break;
        at_ = 0;
        end_ = static_cast<std::size_t>(got);
      }
      const std::size_t take = std::min(bytes.size() - done, end_ - at_);
      std::memcpy(bytes.data() + done, buffer_.data() + at_, take);
      at_ += take;
      done += take;
      position_ += take;
    }
    return done;
  }

  bool Seek(std::uint64_t offset) override {
    if (offset == position_) return true;
    // Within the buffer: no system call.
    const std::uint64_t bufferStart = position_ - at_;
    if (offset >= bufferStart && offset <= bufferStart + end_) {
      at_ = static_cast<std::size_t>(offset - bufferStart);
      position_ = offset;
      return true;
    }
    // With no known size there is no seeking by system call. An offset equal to the size is
    // allowed, and the next read there returns nothing.
    if (size_ == 0 || offset > size_) return false;
    if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return false;
    position_ = offset;
    // Emptying the buffer makes the next read fetch from the new offset instead of handing out
    // bytes from the old one.
    at_ = end_ = 0;
    return true;
  }
  std::uint64_t Position() const override { return position_; }
  std::uint64_t Size() const override { return size_; }

 private:
  // Retries a read that a signal interrupted and throws on other errors, so callers see 0 only at
  // the end of the data.
  ssize_t ReadFd(std::uint8_t* to, std::size_t count) {
    for (;;) {
      const ssize_t got = ::read(fd_, to, count);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) throw ImageError(std::string("cannot read: ") + std::strerror(errno));
      return got;
    }
  }

  int fd_;
  std::uint64_t size_;
  std::uint64_t position_ = 0;
  std::array<std::uint8_t, 64 * 1024> buffer_{};
  // The bytes from at_ up to end_ are still to be handed out; when the two are equal the buffer is
  // used up.
  std::size_t at_ = 0;
  std::size_t end_ = 0;
};

// Reads from memory it does not own: the bytes must stay valid as long as the source is in use.
class BytesSource : public ByteSource {
 public:
  explicit BytesSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::size_t ReadSome(std::span<std::uint8_t> bytes) override {
    // Seek refuses offsets past the end, so position_ never exceeds the size and this subtraction
    // cannot wrap.
    const std::size_t take = std::min<std::size_t>(bytes.size(), bytes_.size() - position_);
    // An empty span may have a null pointer, which memcpy must not be given even for 0 bytes.
    if (take > 0) std::memcpy(bytes.data(), bytes_.data() + position_, take);
    position_ += take;
    return take;
  }
  bool Seek(std::uint64_t offset) override {
    if (offset > bytes_.size()) return false;
    position_ = static_cast<std::size_t>(offset);
    return true;
  }
  std::uint64_t Position() const override { return position_; }
  std::uint64_t Size() const override { return bytes_.size(); }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

}  // namespace

void ByteSource::ReadExact(std::span<std::uint8_t> bytes, const char* what) {
  if (ReadSome(bytes) != bytes.size()) throw ImageError(std::string("truncated: ") + what);
}

void ByteSource::Skip(std::uint64_t count, const char* what) {
  const std::uint64_t target = Position() + count;
  if (Size() != 0) {
    if (target > Size() || !Seek(target)) throw ImageError(std::string("truncated: ") + what);
    return;
  }
  // Without a size the bytes are read and dropped in pieces: skipping 10000 takes 4096, 4096 and
  // 1808.
  std::array<std::uint8_t, 4096> scratch{};
  while (count > 0) {
    const std::size_t take =
        static_cast<std::size_t>(std::min<std::uint64_t>(count, scratch.size()));
    ReadExact(std::span(scratch).first(take), what);
    count -= take;
  }
}

std::unique_ptr<ByteSource> OpenFileSource(const std::string& path) {
  int fd = 0;
  if (path != "-") {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw ImageError(std::strerror(errno));
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    // close may change errno, so the reason is saved first.
    const int error = errno;
    if (fd > 0) ::close(fd);
    throw ImageError(std::strerror(error));
  }
  if (S_ISDIR(st.st_mode)) {
    if (fd > 0) ::close(fd);
    throw ImageError("is a folder");
  }
  // Only a regular file has a size to rely on; standard input redirected from one gets it too and
  // can seek.
  const std::uint64_t size = S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
  return std::make_unique<FileSource>(fd, size);
}

std::unique_ptr<ByteSource> MemorySource(std::span<const std::uint8_t> bytes) {
  return std::make_unique<BytesSource>(bytes);
}

}  // namespace veldan
