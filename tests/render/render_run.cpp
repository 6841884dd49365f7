/*
 * Runs the renderer through the shell, with standard error sent to a file that is read back and
 * removed, and splits the P6 pictures it writes into size and pixel bytes.
 */
#include "render/render_run.h"

#include <sys/wait.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "support/veldan_run.h"

namespace veldan::test {

RenderRun RunRender(const std::filesystem::path& dir, const std::vector<std::string>& args) {
  std::string command = "cd '" + dir.string() + "' && '" VELDAN_RENDER_BINARY "'";
  for (const std::string& a : args) command += " '" + a + "'";
  command += " 2> .render-stderr";
  const int status = std::system(command.c_str());
  RenderRun run;
  // A run ended by a signal has no exit status and gives -1.
  run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.stderrText = ReadFile(dir / ".render-stderr");
  std::filesystem::remove(dir / ".render-stderr");
  return run;
}

Ppm ReadPpm(const std::string& bytes) {
  std::istringstream in(bytes);
  std::string magic;
  int maxval = 0;
  Ppm ppm;
  in >> magic >> ppm.width >> ppm.height >> maxval;
  if (magic != "P6" || maxval != 255) throw std::runtime_error("not a P6 file of maxval 255");
  // Exactly one whitespace byte parts maxval from the pixels.
  in.get();
  ppm.rgb = bytes.substr(static_cast<std::size_t>(in.tellg()));
  return ppm;
}

}  // namespace veldan::test
