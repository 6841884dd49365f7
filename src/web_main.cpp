// Entry of the browser build: the program's folder from the browser's storage, the
// start files on the first visit, then the program on the page, again and again.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>

#include "core/file/find_files.h"
#include "core/graphics/graphics_device.h"
#include "core/shapes/start_files.h"
#include "pc/break_signal.h"
#include "platform/web/page.h"
#include "platform/web/web_presenter.h"
#include "screens/menu/run_to_end.h"
#include "services/console.h"
#include "services/dos_services.h"
#include "services/program.h"

namespace veldan {
namespace {

constexpr const char* kFolder = "/veldan";

std::optional<std::int64_t> SettingNumber(const char* name) {
  const auto text = page::Setting(name);
  if (!text || text->empty()) return std::nullopt;
  char* end = nullptr;
  const long long value = std::strtoll(text->c_str(), &end, 10);
  if (*end != '\0') return std::nullopt;
  return value;
}

// The start files that are missing, as veldan-init writes them (files there are kept).
void WriteStartFiles() {
  for (const StartFile& file : MakeStartFiles()) {
    std::error_code error;
    if (std::filesystem::exists(file.name, error)) continue;
    std::ofstream out(file.name, std::ios::binary);
    out.write(file.contents.data(), static_cast<std::streamsize>(file.contents.size()));
    if (!out) std::cerr << "veldan: cannot write " << file.name << '\n';
  }
}

// One run of the program, from the title screen to its end; returns the exit code.
int RunOnce() {
  VirtualPc pc;
  std::unique_ptr<Presenter> presenter = MakeWebPresenter(pc);
  Console console(pc, *presenter);
  GraphicsDevice graphics(pc, *presenter);
  DosServices dos(SettingNumber("free"));
  Program program(console, graphics, dos);
  if (auto seed = SettingNumber("seed")) program.fixedSeed = static_cast<std::uint32_t>(*seed);
  TakeBreakSignal();  // a break of the run before is not this run's
  const RunEnd end = RunToEnd(program, pc);
  if (!end.message.empty()) std::cerr << end.message << '\n';
  presenter->Finish(end.code);
  return end.code;
}

}  // namespace
}  // namespace veldan

int main() {
  veldan::page::LoadFolder(veldan::kFolder);
  std::error_code error;
  std::filesystem::current_path(veldan::kFolder, error);
  if (error) {
    std::cerr << "veldan: cannot enter " << veldan::kFolder << ": " << error.message() << '\n';
    return 1;
  }
  veldan::WriteStartFiles();
  for (;;) veldan::page::Finished(veldan::RunOnce());
}

// The page asks which name an uploaded file gets (its result is freed by the page);
// web/web.cmake exports it.
extern "C" char* veldan_dos_name_for(const char* name) {
  const std::string offered = veldan::DosNameFor(name);
  char* copy = static_cast<char*>(std::malloc(offered.size() + 1));
  if (copy != nullptr) offered.copy(copy, offered.size()), copy[offered.size()] = '\0';
  return copy;
}
