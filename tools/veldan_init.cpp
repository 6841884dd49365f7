// veldan-init DIR: writes the program's start files and its manual, VELDAN.DOC, into DIR.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

// True when the file at `path` is our driver file, judged as graphics start does.
bool IsOurDriverFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes(veldan::kDriverSignature.size());
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  return veldan::IsDriverFile(bytes);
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
      if (file.name == veldan::kDriverFileName && !IsOurDriverFile(path)) {
        // Kept, as every file is without --force, but graphics would refuse it.
        std::cerr << "veldan-init: " << path.string()
                  << " is not this program's driver file: kept; veldan-init --force "
                  << dir.string() << " writes it again\n";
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
