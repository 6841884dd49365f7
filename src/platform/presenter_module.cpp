#include "platform/presenter_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/program_exit.h"

namespace veldan {

std::unique_ptr<Presenter> LoadPresenterModule(std::string_view name, VirtualPc& pc) {
  const std::string file = "veldan-" + std::string(name) + ".so";
  std::error_code error;
  const std::filesystem::path folder =
      std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
  const std::filesystem::path installed = folder / "../lib/veldan";
  std::string why = "no " + file + " in " + folder.string() + " or " + installed.string();
  void* module = nullptr;
  for (const std::filesystem::path& path : {folder / file, installed / file}) {
    if (error || !std::filesystem::exists(path, error)) continue;
    // Bound at once, so that a module that does not fit this program fails here.
    module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module != nullptr) break;
    why = dlerror();
  }
  if (module == nullptr) {
    throw ProgramExit{1, "cannot load the " + std::string(name) + " presenter: " + why};
  }
  auto* make = reinterpret_cast<MakePresenterFunction*>(dlsym(module, kMakePresenterSymbol));
  if (make == nullptr) {
    throw ProgramExit{
        1, "the " + std::string(name) + " presenter module has no " + kMakePresenterSymbol};
  }
  std::unique_ptr<Presenter> presenter;
  make(pc, presenter);
  return presenter;
}

}  // namespace veldan
