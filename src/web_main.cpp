// Entry of the browser build: the program's folder from the browser's storage, the
// start files on the first visit, then the program on the page, again and again;
// and the calls the page makes of its own (names, uploads, conversions).
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>

#include "core/file/find_files.h"
#include "core/graphics/graphics_device.h"
#include "core/shapes/start_files.h"
#include "manual_page.h"
#include "manual_text.h"
#include "pc/break_signal.h"
#include "pc/program_exit.h"
#include "platform/web/page.h"
#include "platform/web/web_presenter.h"
#include "screens/menu/run_to_end.h"
#include "services/console.h"
#include "services/dos_services.h"
#include "services/program.h"
#include "web/picture_conversion.h"
#include "web/upload_check.h"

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

// The start files and the manual VELDAN.DOC that are missing, as veldan-init writes
// them (files there are kept).
void WriteStartFiles() {
  std::vector<StartFile> files = MakeStartFiles();
  files.push_back(StartFile{"VELDAN.DOC", ManualText(kManualPage)});
  for (const StartFile& file : files) {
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

// The page's own calls, exported by web/web.cmake; each result is freed by the page.
namespace {

char* CopyForPage(const std::string& text) {
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy != nullptr) text.copy(copy, text.size()), copy[text.size()] = '\0';
  return copy;
}

}  // namespace

// The name an uploaded file gets.
extern "C" char* veldan_dos_name_for(const char* name) {
  return CopyForPage(veldan::UploadNameFor(name));
}

// What becomes of an upload: "keep", "convert" or "refuse", a line end, then the words
// the page shows.
extern "C" char* veldan_upload_check(const char* name, const std::uint8_t* bytes, int size) {
  const veldan::UploadVerdict verdict = veldan::CheckUpload(
      name, std::span<const std::uint8_t>(bytes, static_cast<std::size_t>(size > 0 ? size : 0)));
  const char* kind = verdict.kind == veldan::UploadKind::kKeep      ? "keep"
                     : verdict.kind == veldan::UploadKind::kConvert ? "convert"
                                                                    : "refuse";
  return CopyForPage(std::string(kind) + "\n" + verdict.words);
}

// Writes the decoded picture `rgba` (width x height, top row first) as the 8-bit BMP
// `path`, a depth map for `use` 0, a pattern for 1; empty on success, else why not.
extern "C" char* veldan_convert_picture(const char* path, const std::uint8_t* rgba, int width,
                                        int height, int use) {
  const auto kind = use == 0 ? veldan::PictureUse::kDepthMap : veldan::PictureUse::kPattern;
  const std::size_t size =
      width > 0 && height > 0 ? static_cast<std::size_t>(width) * height * 4 : 0;
  try {
    veldan::WriteIndexedBmp(
        veldan::ToIndexed(std::span<const std::uint8_t>(rgba, size), width, height, kind), path);
  } catch (const veldan::ProgramExit& exit) {
    return CopyForPage(std::string("cannot write ") + path + ": " + exit.message);
  }
  return CopyForPage("");
}
