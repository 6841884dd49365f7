#include "render/output_folder.h"

#include <filesystem>
#include <system_error>

#include "image/output_file.h"

namespace veldan {

void MakeOutputFolder(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (fs::is_directory(status)) return;
  if (fs::exists(status)) throw OutputError("is not a folder");
  fs::create_directories(path, error);
  // A folder made meanwhile by another run is as good as one made here.
  if (error && !fs::is_directory(path)) {
    throw OutputError("cannot make the folder: " + error.message());
  }
}

}  // namespace veldan
