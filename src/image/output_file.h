#pragma once
// An output of the renderer: a named file is made through the core's ReplacingFile
// (written under a new name in the same folder, renamed over its name only when
// complete, so a failed or interrupted render leaves no partial file and the earlier
// file as it was). Where no new file can be made beside it (a folder the user may
// not write in), the output is refused, unless `inPlace` allows writing over the
// earlier file itself. Standard output, a descriptor, a FIFO or a device (see
// OutputTarget) is written straight through and never replaced.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace veldan {

class ReplacingFile;

// A failure to create, write or rename an output: the message says why.
class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Standard output's reader has gone (a pipe closed early, as by `| head`): no fault of
// the output to report; the run just ends.
class ClosedPipe : public OutputError {
 public:
  ClosedPipe() : OutputError("standard output is closed") {}
};

class OutputFile {
 public:
  explicit OutputFile(const std::string& path, bool inPlace = false);
  ~OutputFile();  // removes the new file unless committed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // The file will be `bytes` long: its room on the disk is taken now (a hint; see
  // ReplacingFile::Reserve), after the file system is asked whether it has that
  // room: an OutputError naming both figures when it has not. Nothing for a stream.
  void Reserve(std::uint64_t bytes);
  // Appends after the last appended byte.
  void Write(std::span<const std::uint8_t> bytes);
  // Writes at an absolute offset (only where CanPlace()).
  void WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes);
  bool CanPlace() const { return stream_ < 0; }
  // The length Reserve was given: known before any pixel for BMP, PPM and PGM.
  std::optional<std::uint64_t> Planned() const { return planned_; }
  std::uint64_t Position() const { return position_; }
  // Completes the file and puts it in place of its name.
  void Commit();

 private:
  void WriteStream(std::span<const std::uint8_t> bytes);

  std::string path_;
  std::unique_ptr<ReplacingFile> file_;
  int stream_ = -1;  // the descriptor written straight through, or -1
  bool ownsStream_ = false;
  std::optional<std::uint64_t> planned_;
  std::uint64_t position_ = 0;        // bytes appended so far
  std::uint64_t at_ = 0;              // where the file stands
  std::vector<std::uint8_t> buffer_;  // standard output's
};

}  // namespace veldan
