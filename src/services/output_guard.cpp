/*
 * Compares an output name with the files a command reads, and shows a refusal that stays up until
 * a key.
 */
#include "services/output_guard.h"

#include "core/file/same_file.h"

namespace veldan {

std::optional<ReadFile> ReadFileAtOutput(const std::string& output,
                                         std::initializer_list<ReadFile> reads) {
  for (const ReadFile& read : reads) {
    // The first match wins and is returned as a copy, since the list's array ends with the call.
    if (IsSameFile(output, read.name)) return read;
  }
  return std::nullopt;
}

void ShowRefusal(Program& program, std::initializer_list<std::string> lines) {
  Console& console = program.console;
  console.ClearScreen();
  for (const std::string& line : lines) console.WriteLine(line);
  console.WriteLine();
  console.WriteLine("Press any key to return to the menu");
  console.ReadKey();
}

}  // namespace veldan
