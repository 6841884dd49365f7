/*
 * Finds a presenter's shared library, loads it and wraps what it makes in a ModulePresenter. An
 * exit raised in the module comes back as a value in the wrapper's ModuleExit, which is looked at
 * after each forwarded call that can fill it and thrown from there. Failures to load leave by the
 * same ProgramExit.
 */
#include "platform/presenter_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace veldan {
namespace {

// Program side of a module's presenter: passes every call on, and throws the
// ProgramExit that the module handed over.
class ModulePresenter final : public Presenter {
 public:
  void Take(std::unique_ptr<Presenter> inner) { inner_ = std::move(inner); }
  ModuleExit& Exit() { return exit_; }
  void Check() {
    if (!exit_.raised) return;
    // Cleared before the throw, so that a later call on this presenter, such as Finish, does not
    // throw the same exit again.
    exit_.raised = false;
    throw ProgramExit{exit_.code, std::move(exit_.message)};
  }

  KeyInput WaitKey() override { return Checked(inner_->WaitKey()); }
  bool KeyWaiting() override { return Checked(inner_->KeyWaiting()); }
  void Tone(int hz) override {
    inner_->Tone(hz);
    Check();
  }
  void Silence() override {
    inner_->Silence();
    Check();
  }
  void Wait(int ms) override {
    inner_->Wait(ms);
    Check();
  }
  void ModeChanged() override {
    inner_->ModeChanged();
    Check();
  }
  void Finish(int exitCode) override {
    inner_->Finish(exitCode);
    Check();
  }
  // GuardedPresenter forwards this call without its guard, so there is no exit to check for.
  bool KeepsLastScreen() const override { return inner_->KeepsLastScreen(); }

 private:
  template <typename R>
  R Checked(R result) {
    // The module's call has already run by now; if it raised an exit, `result` is only a filler
    // and the throw discards it.
    Check();
    return result;
  }
  // Outlives the module's presenter, which holds a reference to it.
  ModuleExit exit_;
  // Must stay declared after exit_: members are destroyed in reverse order.
  std::unique_ptr<Presenter> inner_;
};

}  // namespace

std::unique_ptr<Presenter> LoadPresenterModule(std::string_view name, VirtualPc& pc) {
  const std::string file = "veldan-" + std::string(name) + ".so";
  std::error_code error;
  const std::filesystem::path folder =
      std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
  const std::filesystem::path installed = folder / "../lib/veldan";
  std::string why = "no " + file + " in " + folder.string() + " or " + installed.string();
  void* module = nullptr;
  for (const std::filesystem::path& path : {folder / file, installed / file}) {
    // When the link could not be read, `error` is still set, both paths are skipped and `why`
    // keeps its first text.
    if (error || !std::filesystem::exists(path, error)) continue;
    // Bound at once, so that a module that does not fit this program fails here.
    module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module != nullptr) break;
    why = dlerror();
  }
  if (module == nullptr) {
    throw ProgramExit{exit_code::kCannotRun,
                      "cannot load the " + std::string(name) + " presenter: " + why};
  }
  auto* make = reinterpret_cast<MakePresenterFunction*>(dlsym(module, kMakePresenterSymbol));
  if (make == nullptr) {
    throw ProgramExit{
        exit_code::kCannotRun,
        "the " + std::string(name) + " presenter module has no " + kMakePresenterSymbol};
  }
  // Made before the module's presenter, which needs the address of exit_ and keeps it; the heap
  // object does not move when the pointer is returned.
  auto presenter = std::make_unique<ModulePresenter>();
  std::unique_ptr<Presenter> inner;
  make(pc, presenter->Exit(), inner);
  // A failed `make` leaves `inner` empty, so this has to throw before Take.
  presenter->Check();
  presenter->Take(std::move(inner));
  return presenter;
}

}  // namespace veldan
