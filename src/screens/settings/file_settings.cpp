#include "screens/settings/file_settings.h"

#include <string>

#include "core/file/find_files.h"
#include "screens/settings/pattern_headers.h"
#include "services/resolve_file_name.h"

namespace veldan {
namespace {

constexpr int kListField = 14;
constexpr std::size_t kListGap = 6;  // 14 + 6 = 20 columns: four names to a row

struct NameEditor {
  std::string_view currentLabel;
  std::string_view prompt;
  std::string_view defaultName;
};

// Shows the present value, reads the new one and fills in the default for an
// empty line. The caller looks the name up (or not) and stores it.
std::string AskName(Program& program, const NameEditor& editor, const std::string& present) {
  Console& console = program.console;
  console.Write(editor.currentLabel);
  console.WriteLine(present);
  console.Write(editor.prompt);
  std::string name = console.ReadLine(kMaxFileName);
  if (name.empty()) name = editor.defaultName;
  return name;
}

}  // namespace

void ListFiles(Program& program, std::string_view mask) {
  Console& console = program.console;
  console.ClearScreen();
  console.WriteLine("File(s) Available:");
  // The screen wraps and scrolls by itself; the list is not paged.
  for (const std::string& name : FindFiles(mask)) {
    console.WriteRight(name, kListField);
    console.Write(std::string(kListGap, ' '));
  }
  console.WriteLine();
  console.WriteLine("Be sure to type the entire filename (e.g. VELDAN.BMP)");
  console.WriteLine("Standard files can be made with the (G)enerate feature in Main Menu");
  console.WriteLine();
}

void EditInputName(Program& program) {
  ListFiles(program, "*.BMP");
  std::string name = AskName(
      program, {"Current Input: ", "Input BMP Filename (Default is VELDAN.BMP): ", "VELDAN.BMP"},
      program.state.inputName);
  ResolveFileName(name);
  program.state.inputName = name;
}

void EditPatternName(Program& program) {
  ListFiles(program, "PT*.BMP");
  std::string name = AskName(
      program,
      {"Current Pattern: ", "Input Pattern Filename (Default is PTVELDAN.BMP): ", "PTVELDAN.BMP"},
      program.state.patternName);
  ResolveFileName(name);
  program.state.patternName = name;
  // The new pattern's width bounds the repeat scale; a pattern not found keeps
  // both numbers as they were.
  if (name != "NUL") LoadPatternHeaders(program);
}

void EditOutputName(Program& program) {
  Console& console = program.console;
  console.ClearScreen();
  console.WriteLine("Filename NUL cancels Output File Creation -- Screen still Visible");
  // Stored as typed: the file need not exist, the run creates it.
  program.state.outputName = AskName(
      program, {"Current Output: ", "Output Filename (Default is HIDDEN.BMP): ", "HIDDEN.BMP"},
      program.state.outputName);
}

void EditColorMapName(Program& program) {
  ListFiles(program, "*.MAP");
  std::string name =
      AskName(program,
              {"Current Color Map: ", "Color Map Filename (Default is VELDAN.MAP): ", "VELDAN.MAP"},
              program.state.colorMapName);
  ResolveFileName(name);
  program.state.colorMapName = name;
}

}  // namespace veldan
