#pragma once
// Bytes for the readers: a file read in blocks, or bytes in memory (tests and
// fuzzers). Every read is bounded: asking past the end is an ImageError.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace veldan {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to bytes.size() bytes; fewer only at the end.
  virtual std::size_t ReadSome(std::span<std::uint8_t> bytes) = 0;
  // Absolute position; false when it cannot be had (a pipe, or past the end).
  virtual bool Seek(std::uint64_t offset) = 0;
  virtual std::uint64_t Position() const = 0;
  // The size, when known (0 for a pipe).
  virtual std::uint64_t Size() const = 0;

  // Exactly bytes.size() bytes, or an ImageError saying `what` is truncated.
  void ReadExact(std::span<std::uint8_t> bytes, const char* what);
  // Skips forward by reading (works on pipes too).
  void Skip(std::uint64_t count, const char* what);
};

// The file `path` ("-" is standard input); an ImageError naming the system's
// reason when it cannot be opened.
std::unique_ptr<ByteSource> OpenFileSource(const std::string& path);
std::unique_ptr<ByteSource> MemorySource(std::span<const std::uint8_t> bytes);

}  // namespace veldan
