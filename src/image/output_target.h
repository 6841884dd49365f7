#pragma once
// What an output's name reaches: a file to be made anew (and put in place of the
// name when complete), or something that is written to and never replaced —
// standard output, a descriptor of this process (/dev/stdout, /dev/fd/N,
// /proc/self/fd/N, a shell's process substitution), a FIFO or a device.
#include <string>

namespace veldan {

struct OutputTarget {
  enum class Kind {
    kFile,        // a regular file, a link to one, or no file yet: replaced
    kDescriptor,  // one of this process's descriptors: `descriptor`
    kStream,      // a FIFO, a device or a socket: opened and written to
    kFolder,
  };
  Kind kind = Kind::kFile;
  int descriptor = -1;
};

// "-" is standard output. The links on the way are read one by one, so that a
// name through /proc/self/fd/N is known as descriptor N whatever the descriptor
// holds (a regular file there is written through the descriptor, not replaced).
OutputTarget TargetOf(const std::string& path);

}  // namespace veldan
