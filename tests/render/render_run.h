#pragma once
// Runs the real veldan-render in a folder and keeps what it says.
#include <filesystem>
#include <string>
#include <vector>

namespace veldan::test {

struct RenderRun {
  int exitStatus = -1;
  std::string stderrText;
};

// `args` are passed as they are (each one quoted); the run starts in `dir`.
RenderRun RunRender(const std::filesystem::path& dir, const std::vector<std::string>& args);

// The pixels of a P6 file: width, height and the RGB bytes.
struct Ppm {
  int width = 0;
  int height = 0;
  std::string rgb;
};
Ppm ReadPpm(const std::string& bytes);

}  // namespace veldan::test
