#pragma once
// A file the program makes, written under a temporary name in the same folder and
// put in place of its name only when it is complete. The name is replaced, never
// followed: a symbolic link there is replaced by the new file (its target is not
// touched), and a file with other hard links keeps its content under those names.
// A file that is abandoned (a runtime error, Ctrl-Break, a fatal signal) is removed
// and the earlier file stays as it was.
#include <string>
#include <string_view>

#include "core/file/byte_file.h"

namespace veldan {

// Where no new file can be made beside a writable earlier file (its folder may not
// be written in): the old program wrote over the file itself; a caller that must
// never leave an earlier file half-written refuses instead (error 5).
enum class LockedFolder { kWriteInPlace, kRefuse };

class ReplacingFile {
 public:
  // Starts the new file for `name`, with the errors ByteFile::Create gives: 2 or 3
  // for a folder that does not exist, 5 for a name the user may not write (or that
  // is a folder, pipe or socket) and for a folder the user may not write in. "NUL"
  // discards every byte; a device (such as /dev/null) is written in place.
  explicit ReplacingFile(std::string_view name,
                         LockedFolder lockedFolder = LockedFolder::kWriteInPlace);
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  // Without Commit the new file is removed; the earlier one stays.
  ~ReplacingFile();

  // The new file, to be written (and read back) like any other.
  ByteFile& File() { return file_; }

  // The new file will be about `bytes` long: its room on the disk is taken now, in
  // one piece. Without it the file system finds room for every block only when the
  // name is replaced, and writes the data out then, which costs the run about a
  // millisecond a megabyte. Room left unused is given back by Commit. Only a hint.
  void Reserve(std::int64_t bytes);

  // Closes the new file (error 101 when its last bytes cannot be written) and puts
  // it in place of the name: the file then has the earlier file's permissions, or
  // those a plain create gives (0666 less the umask) when there was none.
  void Commit();

 private:
  void Abandon();
  void GiveBackUnused();

  std::string name_;
  std::string temporary_;  // empty when written in place or discarded
  int slot_ = -1;          // its registration for removal on a fatal signal
  int fd_ = -1;            // the new file's descriptor, owned by file_
  std::int64_t reserved_ = 0;
  ByteFile file_;
};

}  // namespace veldan
