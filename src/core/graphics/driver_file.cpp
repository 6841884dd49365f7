/*
 * Builds the driver file's text and checks a file on disk against it. Both sides share
 * kDriverSignature, so the text built here passes the check, and the lines after the signature are
 * never compared.
 */
#include "core/graphics/driver_file.h"

#include <algorithm>
#include <vector>

#include "core/file/byte_file.h"
#include "core/file/find_files.h"
#include "pc/program_exit.h"

namespace veldan {

std::string DriverFileContents() {
  return std::string(kDriverSignature) +
         "Modes 0..6: 320x200 640x400 640x480 800x600 1024x768 640x350 1280x1024, 256 colours.\r\n"
         "Kept for the program's start-up check; the drawing itself is built in.\r\n"
         "\x1a";
}

bool IsDriverFile(std::span<const std::uint8_t> bytes) {
  // Size first: std::equal walks the whole signature and would run past a shorter span.
  return bytes.size() >= kDriverSignature.size() &&
         std::equal(kDriverSignature.begin(), kDriverSignature.end(), bytes.begin(),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

void CheckDriverFile(std::string_view path) {
  const std::string folder(path);
  const std::vector<std::string> found = FindFilesIn(folder, kDriverFileName);
  if (found.empty()) {
    throw ProgramExit{exit_code::kCannotRun,
                      std::string(kDriverFileName) +
                          " is missing: graphics cannot start (veldan-init . writes it)"};
  }
  // An empty folder gets no slash, since "/" in front would name the root directory.
  ByteFile file = ByteFile::OpenRead(folder.empty() ? found.front() : folder + "/" + found.front());
  std::vector<std::uint8_t> bytes(kDriverSignature.size());
  // Cut to the bytes read, so a shorter file fails on size.
  bytes.resize(file.ReadSome(bytes));
  if (!IsDriverFile(bytes)) {
    throw ProgramExit{exit_code::kCannotRun,
                      std::string(kDriverFileName) +
                          " is not this program's driver file (veldan-init --force . mends it)"};
  }
}

}  // namespace veldan
