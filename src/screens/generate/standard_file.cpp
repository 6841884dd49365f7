/*
 * Brackets the making of a generated file with a check before it is created and a closing step
 * after its pixels are written.
 */
#include "screens/generate/standard_file.h"

#include "core/bmp/bmp_headers.h"
#include "core/bmp/bmp_writing.h"
#include "screens/palette/palette_key_loop.h"
#include "services/output_guard.h"
#include "services/palette_ops.h"

namespace veldan {

bool RefuseStandardFile(Program& program, const std::string& name, bool readsColorMap) {
  // The result names the input that the output would overwrite, and its kind and name go into the
  // message below.
  const std::optional<ReadFile> read =
      readsColorMap ? ReadFileAtOutput(name, {{"colour map", program.state.colorMapName},
                                              {"graphics driver", kDriverFileName}})
                    : ReadFileAtOutput(name, {{"graphics driver", kDriverFileName}});
  if (!read) return false;
  ShowRefusal(program, {"The file " + name + " is the same file as the " + read->kind + " " +
                            read->name + ".",
                        "Making it would destroy the " + read->kind + ": no file was made."});
  return true;
}

void FinishStandardFile(Program& program, ReplacingFile& file) {
  PaletteKeyLoop(program);
  // Goes back over the space left before the pixels, since the final palette is known only once
  // the key loop ends.
  file.File().Seek(kColorTableOffset);
  WriteColorTable(file.File(), PaletteToWrite(program), 256);
  // Must follow the last write, as this puts the file under its real name.
  file.Commit();
  program.graphics.CloseGraph();
}

}  // namespace veldan
