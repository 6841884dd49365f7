/*
 * Fills the screen palette with random colours, saves it as text, one line per entry, and ends in
 * the grid, which waits for a key and closes graphics.
 */
#include "screens/generate/random_color_map.h"

#include <span>
#include <string>

#include "core/file/replacing_file.h"
#include "screens/display/palette_grid.h"
#include "screens/display/video_mode.h"
#include "screens/generate/standard_file.h"
#include "services/palette_ops.h"

namespace veldan {
namespace {

inline constexpr char kGeneratedMapName[] = "VELDAN.MAP";

}  // namespace

void GenerateRandomColorMap(Program& program) {
  // The map it makes becomes the colour map: only the driver must not be in its way.
  if (RefuseStandardFile(program, kGeneratedMapName, false)) return;
  StartGraphics(program);
  program.graphics.OutTextXY(0, 0, "Generating Random Map File VELDAN.MAP");
  program.state.colorMapName = kGeneratedMapName;
  ReplacingFile file(kGeneratedMapName);

  RandomizePalette(program, 8);
  std::string text;
  for (const PaletteEntry& entry : program.screenPalette) {
    // Entry red 10, green 0, blue 63 gives the line "10 0 63".
    text += std::to_string(entry.red) + ' ' + std::to_string(entry.green) + ' ' +
            std::to_string(entry.blue) + "\r\n";
  }
  file.File().Write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  // Must precede the grid, which loads the colour map again: until the commit, the new rows are
  // not under that name.
  file.Commit();

  ShowPaletteGrid(program);
}

}  // namespace veldan
