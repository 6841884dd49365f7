#include "services/no_file.h"

#include <string>

#include "core/file/byte_file.h"
#include "services/whole_key.h"

namespace veldan {

bool RefuseNoFile(Program& program, std::string_view kind, std::string_view name) {
  if (!IsNullDeviceName(name)) return false;
  Console& console = program.console;
  console.ClearScreen();
  console.WriteLine("No " + std::string(kind) +
                    " file: choose one with C or generate one with G -- press a key");
  // Whole, so that an arrow's scan code does not reach the menu as a command.
  ReadWholeKey(console);
  return true;
}

}  // namespace veldan
