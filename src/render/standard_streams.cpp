#include "render/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

namespace veldan {
namespace {

// Opens the null device on `fd` when it is closed; true when it was.
bool OpenIfClosed(int fd) {
  if (::fcntl(fd, F_GETFD) != -1) return false;
  const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
  // The lowest free number is taken: `fd` itself, as the lower ones are open.
  if (opened >= 0 && opened != fd) {
    ::dup2(opened, fd);
    ::close(opened);
  }
  return true;
}

std::optional<std::string> DashIn(const std::vector<RunFile>& files, const std::string& stream,
                                  const char* verb) {
  for (const RunFile& file : files) {
    if (file.path == "-") {
      return "standard " + stream + " is closed: " + file.role + " - cannot be " + verb;
    }
  }
  return std::nullopt;
}

}  // namespace

ClosedStreams OpenClosedStreams() {
  ClosedStreams closed;
  closed.input = OpenIfClosed(STDIN_FILENO);
  closed.output = OpenIfClosed(STDOUT_FILENO);
  OpenIfClosed(STDERR_FILENO);
  return closed;
}

std::optional<std::string> ClosedStreamUse(const ClosedStreams& closed,
                                           const std::vector<RunFile>& inputs,
                                           const std::vector<RunFile>& outputs) {
  if (closed.input) {
    if (auto told = DashIn(inputs, "input", "read")) return told;
  }
  if (closed.output) return DashIn(outputs, "output", "written");
  return std::nullopt;
}

}  // namespace veldan
