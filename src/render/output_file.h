#pragma once
// An output written to a new file in the same folder and renamed over its name only
// when complete: a failed or interrupted render leaves no partial file and the
// earlier file as it was. "-" is standard output, written straight through.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace veldan {

// A failure to create, write or rename an output: the message says why.
class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class OutputFile {
 public:
  explicit OutputFile(const std::string& path);
  ~OutputFile();  // removes the new file unless committed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void Write(std::span<const std::uint8_t> bytes);
  // Writes at an absolute offset (only where CanPlace()).
  void WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes);
  bool CanPlace() const { return !toStdout_; }
  std::uint64_t Position() const { return position_; }
  // Flushes, closes and renames the new file into place.
  void Commit();

 private:
  void Flush();
  void WriteFd(const std::uint8_t* data, std::size_t size, std::uint64_t offset, bool at);

  std::string path_;
  std::string temp_;
  int fd_ = -1;
  bool toStdout_ = false;
  bool committed_ = false;
  std::uint64_t position_ = 0;  // bytes appended so far
  std::vector<std::uint8_t> buffer_;
};

}  // namespace veldan
