#include "screens/generate/standard_file.h"

#include "core/bmp/bmp_headers.h"
#include "core/bmp/bmp_writing.h"
#include "screens/palette/palette_key_loop.h"

namespace veldan {

void FinishStandardFile(Program& program, ReplacingFile& file) {
  PaletteKeyLoop(program);
  file.File().Seek(kColorTableOffset);
  WriteColorTable(file.File(), program.screenPalette, 256);
  file.Commit();
  program.graphics.CloseGraph();
}

}  // namespace veldan
