// veldan-init DIR: writes the program's start files into DIR.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "core/shapes/start_files.h"
#include "pc/exit_codes.h"

namespace {

constexpr std::string_view kUsage =
    "usage: veldan-init [--force] DIR\n"
    "       veldan-init --help | --version\n"
    "Writes the start files of veldan (SVGA256.BGI and the sample files) into DIR,\n"
    "making DIR if needed. Files already there are kept unless --force is given.\n";

int Init(const std::filesystem::path& dir, bool force) {
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) {
    std::cerr << "veldan-init: cannot make " << dir << ": " << error.message() << '\n';
    return veldan::exit_code::kCannotRun;
  }
  for (const veldan::StartFile& file : veldan::MakeStartFiles()) {
    std::filesystem::path path = dir / file.name;
    if (!force && std::filesystem::exists(path)) {
      std::cout << "kept    " << path.string() << '\n';
      continue;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(file.contents.data(), static_cast<std::streamsize>(file.contents.size()));
    out.close();
    if (!out) {
      std::cerr << "veldan-init: cannot write " << path << '\n';
      return veldan::exit_code::kCannotRun;
    }
    std::cout << "wrote   " << path.string() << '\n';
  }
  return veldan::exit_code::kSuccess;
}

}  // namespace

int main(int argc, char** argv) {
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
