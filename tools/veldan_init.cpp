// veldan-init DIR: writes the program's start files and its manual, VELDAN.DOC, into DIR.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/file/byte_file.h"
#include "core/file/replacing_file.h"
#include "core/graphics/driver_file.h"
#include "core/shapes/start_files.h"
#include "manual_page.h"
#include "manual_text.h"
#include "pc/exit_codes.h"
#include "pc/fatal_signals.h"
#include "pc/program_exit.h"

namespace {

constexpr std::string_view kUsage =
    "usage: veldan-init [--force] DIR\n"
    "       veldan-init --help | --version\n"
    "Writes the start files of veldan (SVGA256.BGI and the sample files) and its\n"
    "manual VELDAN.DOC into DIR, making DIR if needed. Files already there are kept\n"
    "unless --force is given.\n";

// Why the file at `path` would not do as the driver file, judged as graphics start
// does; empty when it is ours. A file that start could not read either (a pipe, a
// device, no permission) gives the same runtime error, without waiting on it.
std::string DriverFileFault(const std::filesystem::path& path, const std::filesystem::path& dir) {
  try {
    veldan::ByteFile file = veldan::ByteFile::OpenRead(path.string());
    std::vector<std::uint8_t> bytes(veldan::kDriverSignature.size());
    bytes.resize(file.ReadSome(bytes));
    if (veldan::IsDriverFile(bytes)) return {};
  } catch (const veldan::ProgramExit& exit) {
    return "cannot be read (" + exit.message + "): kept";
  }
  return "is not this program's driver file: kept; veldan-init --force " + dir.string() +
         " writes it again";
}

int Init(const std::filesystem::path& dir, bool force) {
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) {
    std::cerr << "veldan-init: cannot make " << dir << ": " << error.message() << '\n';
    return veldan::exit_code::kCannotRun;
  }
  std::vector<veldan::StartFile> files = veldan::MakeStartFiles();
  files.push_back(veldan::StartFile{"VELDAN.DOC", veldan::ManualText(veldan::kManualPage)});
  int code = veldan::exit_code::kSuccess;
  for (const veldan::StartFile& file : files) {
    std::filesystem::path path = dir / file.name;
    // Whatever holds the name (a link too, even a dangling one) is kept.
    if (!force && std::filesystem::exists(std::filesystem::symlink_status(path))) {
      // Kept, as every file is without --force, but graphics would refuse it.
      const std::string fault =
          file.name == veldan::kDriverFileName ? DriverFileFault(path, dir) : "";
      if (!fault.empty()) {
        std::cerr << "veldan-init: " << path.string() << ' ' << fault << '\n';
        code = veldan::exit_code::kCannotRun;
        continue;
      }
      std::cout << "kept    " << path.string() << '\n';
      continue;
    }
    // Replaced by name, never followed, and only once the whole file is written.
    try {
      veldan::ReplacingFile out(path.string());
      out.File().Write(std::span(reinterpret_cast<const std::uint8_t*>(file.contents.data()),
                                 file.contents.size()));
      out.Commit();
    } catch (const veldan::ProgramExit& exit) {
      std::cerr << "veldan-init: cannot write " << path << ": " << exit.message << '\n';
      return veldan::exit_code::kCannotRun;
    }
    std::cout << "wrote   " << path.string() << '\n';
  }
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  // A write past the file size limit fails like a full disk; an interrupted run
  // leaves no half-made file.
  veldan::InstallFatalSignals(true);
  bool force = false;
  std::string dir;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return veldan::exit_code::kSuccess;
    }
    if (arg == "--version" || arg == "-V") {
      std::cout << "veldan-init " VELDAN_VERSION "\n";
      return veldan::exit_code::kSuccess;
    }
    if (arg == "--force" || arg == "-f") {
      force = true;
    } else if (dir.empty() && !arg.starts_with("-")) {
      dir = arg;
    } else {
      std::cerr << kUsage;
      return veldan::exit_code::kUsage;
    }
  }
  if (dir.empty()) {
    std::cerr << kUsage;
    return veldan::exit_code::kUsage;
  }
  return Init(dir, force);
}
