#pragma once
// The program's own start files, as veldan-init writes them.
#include <string>
#include <vector>

namespace veldan {

struct StartFile {
  std::string name;      // as the program looks for it: "SVGA256.BGI", "TORUS.BMP", ...
  std::string contents;  // the file's bytes
};

// Every start file we make, in the order veldan-init writes them.
std::vector<StartFile> MakeStartFiles();

}  // namespace veldan
