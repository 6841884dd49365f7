#pragma once
// Whether an output of a run would write over one of its inputs or over another of its
// outputs: names are compared as the files they reach, not as spelt.
#include <optional>
#include <string>
#include <vector>

namespace veldan {

// A file of the run, as the user is told of it: "the pattern p.bmp", "-o o.png".
struct RunFile {
  std::string role;  // "-o", "--save-depth", "the depth map", ...
  std::string path;  // "-": a standard stream
  std::string note;  // said after the name: "(made from in/a.bmp)"
};

// The first clash as a message naming both files, or nothing. An input and an output
// clash when the output's name, its links followed, reaches the input's file (the same
// device and inode, so hard links count; an input "-" is the file standard input is
// redirected from); two outputs clash when they reach one file or,
// not made yet, the same name in the same folder. Outputs that are no plain file (a
// device, a pipe) are written into, never replaced, and are left out.
std::optional<std::string> FindClash(const std::vector<RunFile>& inputs,
                                     const std::vector<RunFile>& outputs);

}  // namespace veldan
