#include "core/file/byte_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "core/file/open_errors.h"
#include "pc/program_exit.h"
#include "pc/uninitialized_allocator.h"
#include "pc/zeroed_block.h"

namespace veldan {
namespace {

// A 1280x1024 run writes a row of 1280 bytes 1024 times; 64 KiB turns that into
// a few dozen system calls. A file being made gets more: writes of 256 KiB cost
// the system half as much per byte as writes of 64 KiB.
constexpr std::size_t kBufferSize = 64 * 1024;
constexpr std::size_t kWriteBufferSize = 256 * 1024;
// Buffers from this size up come from the system in huge pages.
constexpr std::size_t kHugeBufferSize = 1024 * 1024;
// Files read whole are read ahead in one go up to this size; larger ones as any other.
constexpr std::int64_t kWholeFileLimit = std::int64_t{8} << 20;

// A buffer's bytes are only ever read after a read or a write has filled them, so
// they are left as the heap gives them: zeroing 64 KiB for a file of a few hundred
// bytes would touch (and fault in) sixteen pages that nothing needs.
using Bytes = std::vector<std::uint8_t, UninitializedAllocator<std::uint8_t>>;

[[noreturn]] void Fail(int code) {
  throw RuntimeError(code);
}

struct OpenResult {
  int fd = -1;
  int error = 0;  // errno of a failed open, 0 when the file is refused after opening
  bool regular = false;
};

OpenResult TryOpen(const std::string& name, int flags) {
  if (name.find('\0') != std::string::npos) return {-1, ENOENT};
  // O_NONBLOCK so that a pipe in the folder cannot stall the open; it is refused
  // below and the flag is cleared for everything else.
  int fd;
  do {
    fd = ::open(name.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return {-1, errno};
  struct stat info {};
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode) || S_ISFIFO(info.st_mode) ||
      S_ISSOCK(info.st_mode)) {
    ::close(fd);
    return {-1, EISDIR};
  }
  const int fdFlags = ::fcntl(fd, F_GETFL);
  if (fdFlags >= 0) ::fcntl(fd, F_SETFL, fdFlags & ~O_NONBLOCK);
  return {fd, 0, S_ISREG(info.st_mode)};
}

}  // namespace

bool IsNullDeviceName(std::string_view name) {
  if (name.size() != 3) return false;
  return (name[0] == 'N' || name[0] == 'n') && (name[1] == 'U' || name[1] == 'u') &&
         (name[2] == 'L' || name[2] == 'l');
}

// The buffer holds either bytes read ahead (kRead) or bytes not yet written
// (kWrite), never both; `start` is the file offset of its first byte.
struct ByteFile::Impl {
  enum class Mode { kIdle, kRead, kWrite };

  std::string name;
  int fd = -1;  // -1 for the null device
  bool nullDevice = false;
  bool readable = false;
  bool writable = false;
  bool seekable = true;
  std::int64_t pos = 0;
  std::span<std::uint8_t> buffer;  // the read-ahead or write buffer: one of these two
  Bytes smallBuffer;
  ZeroedBlock wholeBuffer;
  std::int64_t start = 0;
  std::size_t length = 0;
  Mode mode = Mode::kIdle;

  // A buffer of `size` bytes; one of a megabyte or more is taken from the system
  // in huge pages, so that its first touch costs a few faults instead of hundreds.
  void MakeBuffer(std::size_t size) {
    if (size >= kHugeBufferSize) {
      wholeBuffer = ZeroedBlock(size);
      buffer = wholeBuffer.Bytes();
    } else {
      smallBuffer.resize(size);
      buffer = smallBuffer;
    }
  }

  ~Impl() {
    // What was written so far stays in the file, even when the program is ending
    // with an error; nobody is left to hear about a failure here.
    if (fd >= 0) {
      FlushQuietly();
      ::close(fd);
    }
  }

  bool InBuffer() const {
    return mode == Mode::kRead && pos >= start && pos < start + static_cast<std::int64_t>(length);
  }

  // Bytes read at `offset` into `out`, 0 at the end of the file, or error 100.
  std::size_t ReadAt(std::uint8_t* out, std::size_t count, std::int64_t offset) {
    for (;;) {
      const ssize_t got =
          seekable ? ::pread(fd, out, count, static_cast<off_t>(offset)) : ::read(fd, out, count);
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno != EINTR) Fail(dos_error::kReadPastEnd);
    }
  }

  // False when the system refused the bytes (a full disk, an I/O error).
  bool WriteAt(const std::uint8_t* data, std::size_t count, std::int64_t offset) {
    while (count > 0) {
      const ssize_t put = seekable ? ::pwrite(fd, data, count, static_cast<off_t>(offset))
                                   : ::write(fd, data, count);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return false;
      data += put;
      count -= static_cast<std::size_t>(put);
      offset += put;
    }
    return true;
  }

  bool FlushQuietly() {
    if (mode != Mode::kWrite) return true;
    // The bytes go (or are lost) once: a failed flush is reported once, not again
    // by the destructor.
    const bool ok = WriteAt(buffer.data(), length, start);
    start += static_cast<std::int64_t>(length);
    length = 0;
    return ok;
  }

  void Flush() {
    if (!FlushQuietly()) Fail(dos_error::kWriteFault);
  }

  // Leaves write mode so that a read sees every byte written before it.
  void EndWriting() {
    if (mode == Mode::kWrite) {
      Flush();
      mode = Mode::kIdle;
      length = 0;
    }
  }

  // Reads ahead from `pos`; false at the end of the file.
  bool Refill() {
    EndWriting();
    const std::size_t got = ReadAt(buffer.data(), buffer.size(), pos);
    // At the end the bytes read ahead stay: a seek back into them costs no read.
    if (got == 0 && mode == Mode::kRead) return false;
    start = pos;
    length = got;
    mode = Mode::kRead;
    return length > 0;
  }

  std::size_t ReadSome(std::span<std::uint8_t> bytes) {
    EndWriting();
    if (!readable) Fail(dos_error::kAccessDenied);
    std::size_t done = 0;
    while (done < bytes.size()) {
      const std::size_t want = bytes.size() - done;
      if (InBuffer()) {
        const auto offset = static_cast<std::size_t>(pos - start);
        const std::size_t take = std::min(want, length - offset);
        std::memcpy(bytes.data() + done, buffer.data() + offset, take);
        done += take;
        pos += static_cast<std::int64_t>(take);
      } else if (want >= buffer.size() && wholeBuffer.size() == 0) {
        // Big blocks go straight to the caller's memory (a file read whole
        // keeps them instead).
        const std::size_t got = ReadAt(bytes.data() + done, want, pos);
        if (got == 0) break;
        done += got;
        pos += static_cast<std::int64_t>(got);
      } else if (!Refill()) {
        break;
      }
    }
    return done;
  }

  void Write(std::span<const std::uint8_t> bytes) {
    if (!writable) Fail(dos_error::kAccessDenied);
    // The buffer holds one run of bytes; a write anywhere else starts a new one.
    if (mode != Mode::kWrite || start + static_cast<std::int64_t>(length) != pos) {
      if (mode == Mode::kWrite) Flush();
      mode = Mode::kWrite;
      start = pos;
      length = 0;
    }
    if (length + bytes.size() > buffer.size()) {
      Flush();
      if (bytes.size() >= buffer.size()) {
        if (!WriteAt(bytes.data(), bytes.size(), pos)) Fail(dos_error::kWriteFault);
        pos += static_cast<std::int64_t>(bytes.size());
        start = pos;
        return;
      }
    }
    std::memcpy(buffer.data() + length, bytes.data(), bytes.size());
    length += bytes.size();
    pos += static_cast<std::int64_t>(bytes.size());
  }

  std::int64_t Size() const {
    struct stat info {};
    if (::fstat(fd, &info) != 0) Fail(dos_error::kReadPastEnd);
    std::int64_t size = info.st_size;
    if (mode == Mode::kWrite) size = std::max(size, start + static_cast<std::int64_t>(length));
    return size;
  }
};

ByteFile::ByteFile() = default;
ByteFile::ByteFile(ByteFile&&) noexcept = default;
ByteFile& ByteFile::operator=(ByteFile&&) noexcept = default;
ByteFile::~ByteFile() = default;

ByteFile ByteFile::OpenRead(std::string_view name) {
  ByteFile file;
  file.impl_ = std::make_unique<Impl>();
  file.impl_->name = std::string(name);
  file.impl_->readable = true;
  if (IsNullDeviceName(name)) {
    file.impl_->nullDevice = true;
    return file;
  }
  const OpenResult opened = TryOpen(file.impl_->name, O_RDONLY);
  if (opened.fd < 0) Fail(OpenErrorNumber(opened.error, file.impl_->name));
  if (!opened.regular) {
    // A device may never end, or wait for a writer or a typist: no file to read.
    ::close(opened.fd);
    Fail(dos_error::kAccessDenied);
  }
  file.impl_->fd = opened.fd;
  file.impl_->seekable = ::lseek(opened.fd, 0, SEEK_CUR) >= 0;
  file.impl_->MakeBuffer(kBufferSize);
  return file;
}

ByteFile ByteFile::OpenReadWhole(std::string_view name) {
  ByteFile file = OpenRead(name);
  Impl& impl = *file.impl_;
  if (impl.nullDevice || !impl.seekable) return file;
  const std::int64_t size = impl.Size();
  if (size > static_cast<std::int64_t>(kBufferSize) && size <= kWholeFileLimit) {
    impl.MakeBuffer(static_cast<std::size_t>(size));
  }
  return file;
}

ByteFile ByteFile::Create(std::string_view name) {
  ByteFile file;
  file.impl_ = std::make_unique<Impl>();
  file.impl_->name = std::string(name);
  file.impl_->writable = true;
  if (IsNullDeviceName(name)) {
    file.impl_->nullDevice = true;
    file.impl_->readable = true;
    return file;
  }
  // Read and write where we may, so that a file being made can also be read
  // back; write only where the permissions allow nothing more.
  OpenResult opened = TryOpen(file.impl_->name, O_RDWR | O_CREAT | O_TRUNC);
  file.impl_->readable = opened.fd >= 0;
  if (opened.fd < 0 && opened.error == EACCES) {
    opened = TryOpen(file.impl_->name, O_WRONLY | O_CREAT | O_TRUNC);
  }
  if (opened.fd < 0) Fail(OpenErrorNumber(opened.error, file.impl_->name));
  file.impl_->fd = opened.fd;
  file.impl_->seekable = ::lseek(opened.fd, 0, SEEK_CUR) >= 0;
  file.impl_->MakeBuffer(kWriteBufferSize);
  return file;
}

ByteFile ByteFile::Adopt(int fd, std::string_view name) {
  ByteFile file;
  file.impl_ = std::make_unique<Impl>();
  file.impl_->name = std::string(name);
  file.impl_->fd = fd;
  const int access = ::fcntl(fd, F_GETFL) & O_ACCMODE;
  file.impl_->readable = access == O_RDONLY || access == O_RDWR;
  file.impl_->writable = access == O_WRONLY || access == O_RDWR;
  file.impl_->seekable = ::lseek(fd, 0, SEEK_CUR) >= 0;
  file.impl_->MakeBuffer(file.impl_->writable ? kWriteBufferSize : kBufferSize);
  return file;
}

void ByteFile::Read(std::span<std::uint8_t> bytes) {
  if (ReadSome(bytes) != bytes.size()) Fail(dos_error::kReadPastEnd);
}

std::size_t ByteFile::ReadSome(std::span<std::uint8_t> bytes) {
  if (!impl_) Fail(dos_error::kFileNotOpen);
  if (bytes.empty()) return 0;
  if (impl_->nullDevice) return 0;
  return impl_->ReadSome(bytes);
}

void ByteFile::Write(std::span<const std::uint8_t> bytes) {
  if (!impl_) Fail(dos_error::kFileNotOpen);
  if (impl_->nullDevice) {
    if (!impl_->writable) Fail(dos_error::kAccessDenied);
    impl_->pos += static_cast<std::int64_t>(bytes.size());
    return;
  }
  if (bytes.empty()) return;
  impl_->Write(bytes);
}

void ByteFile::Seek(std::int64_t offset) {
  if (!impl_) Fail(dos_error::kFileNotOpen);
  if (offset < 0) Fail(dos_error::kSeekFailed);
  if (impl_->nullDevice) {
    impl_->pos = offset;
    return;
  }
  if (impl_->mode == Impl::Mode::kWrite) impl_->Flush();
  // A device that cannot seek can only stay where it is.
  if (!impl_->seekable && offset != impl_->pos) Fail(dos_error::kSeekFailed);
  impl_->pos = offset;
  // Bytes read ahead stay valid: a seek back into them (a pattern starting over)
  // costs no read.
}

bool ByteFile::Eof() {
  if (!impl_) Fail(dos_error::kFileNotOpen);
  if (impl_->nullDevice) return true;
  if (impl_->InBuffer()) return false;
  if (impl_->readable) return !impl_->Refill();
  return impl_->pos >= impl_->Size();
}

std::span<const std::uint8_t> ByteFile::Peek() {
  if (!impl_) Fail(dos_error::kFileNotOpen);
  if (impl_->nullDevice) return {};
  if (!impl_->InBuffer()) {
    if (!impl_->readable) Fail(dos_error::kAccessDenied);
    if (!impl_->Refill()) return {};
  }
  const auto offset = static_cast<std::size_t>(impl_->pos - impl_->start);
  return std::span<const std::uint8_t>(impl_->buffer.data() + offset, impl_->length - offset);
}

void ByteFile::Advance(std::size_t count) {
  if (!impl_) Fail(dos_error::kFileNotOpen);
  if (count == 0) return;
  // Only over bytes Peek has shown, which lie in the read-ahead buffer.
  if (!impl_->InBuffer() ||
      count > impl_->length - static_cast<std::size_t>(impl_->pos - impl_->start)) {
    Fail(dos_error::kReadPastEnd);
  }
  impl_->pos += static_cast<std::int64_t>(count);
}

std::int64_t ByteFile::Size() {
  if (!impl_) Fail(dos_error::kFileNotOpen);
  if (impl_->nullDevice) return 0;
  return impl_->Size();
}

void ByteFile::Flush() {
  if (!impl_) Fail(dos_error::kFileNotOpen);
  if (!impl_->nullDevice && impl_->mode == Impl::Mode::kWrite) impl_->Flush();
}

void ByteFile::Close() {
  if (!impl_) return;
  std::unique_ptr<Impl> impl = std::move(impl_);
  if (impl->nullDevice) return;
  const bool flushed = impl->FlushQuietly();
  const int fd = impl->fd;
  impl->fd = -1;
  const bool closed = ::close(fd) == 0;
  if (!flushed || !closed) Fail(dos_error::kWriteFault);
}

const std::string& ByteFile::Name() const {
  static const std::string kNoName;
  return impl_ ? impl_->name : kNoName;
}

}  // namespace veldan
