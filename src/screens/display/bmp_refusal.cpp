/*
 * Decides from a BMP file's headers whether the program can use it and, if not, shows the reason.
 * True is returned only after a refusal was shown, so callers can stop on it; absent headers give
 * false.
 */
#include "screens/display/bmp_refusal.h"

#include <optional>

#include "core/bmp/bmp_reading.h"
#include "core/bmp/readable_bmp.h"
#include "core/file/byte_file.h"
#include "pc/program_exit.h"
#include "services/output_guard.h"

namespace veldan {

// A failed read arrives as ProgramExit; catching it here keeps a mere look at the headers from
// ending the program.
std::optional<BmpHeaders> PeekBmpHeaders(std::string_view name) {
  try {
    ByteFile file = ByteFile::OpenRead(name);
    return ReadBmpHeaders(file);
  } catch (const ProgramExit&) {
    return std::nullopt;
  }
}

// Reads the headers afresh; a caller that already holds them uses the other overload and spares
// the second read.
bool RefuseUnreadableBmp(Program& program, std::string_view name) {
  return RefuseUnreadableBmp(program, name, PeekBmpHeaders(name));
}

bool RefuseUnreadableBmp(Program& program, std::string_view name,
                         const std::optional<BmpHeaders>& headers) {
  if (!headers) return false;
  const std::optional<BmpRefusal> refusal = WhyUnreadable(headers->info);
  if (!refusal) return false;
  ShowRefusal(program,
              {std::string(name) + " " + refusal->what + ".", refusal->reads, refusal->todo});
  return true;
}

}  // namespace veldan
