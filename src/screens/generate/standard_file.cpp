#include "screens/generate/standard_file.h"

#include "core/bmp/bmp_headers.h"
#include "core/bmp/bmp_writing.h"
#include "screens/palette/palette_key_loop.h"

namespace veldan {

void FinishStandardFile(Program& program, ByteFile& file) {
  PaletteKeyLoop(program);
  file.Seek(kColorTableOffset);
  WriteColorTable(file, program.screenPalette, 256);
  file.Close();
  program.graphics.CloseGraph();
}

}  // namespace veldan
