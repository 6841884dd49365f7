#include "screens/display/palette_grid.h"

#include <string>

#include "screens/palette/color_map.h"

namespace veldan {
namespace {

// A letter and a number, built by appending (GCC 12 warns falsely on "R" + string).
std::string Labelled(char letter, int value) {
  std::string text(1, letter);
  text += std::to_string(value);
  return text;
}

}  // namespace

void ShowPaletteGrid(Program& program) {
  GraphicsDevice& graphics = program.graphics;
  const int cellWidth = (graphics.GetMaxX() + 1) / 16;
  const int cellHeight = (graphics.GetMaxY() + 1) / 16;

  // Seen only while the file is read: the cells cover the middle of the screen.
  graphics.SetTextJustify(static_cast<int>(HorizontalJustify::kCenter),
                          static_cast<int>(VerticalJustify::kCenter));
  graphics.OutTextXY(graphics.GetMaxX() / 2, graphics.GetMaxY() / 2,
                     "Getting the Palette: " + program.state.colorMapName);
  graphics.SetTextJustify(static_cast<int>(HorizontalJustify::kLeft),
                          static_cast<int>(VerticalJustify::kTop));

  LoadColorMap(program);

  const bool numbers = program.state.videoMode > 0;
  for (int i = 0; i < 16; ++i) {
    for (int j = 0; j < 16; ++j) {
      const int p = 16 * j + i;
      const int x = i * cellWidth;
      const int y = j * cellHeight;
      graphics.SetFillStyle(1, p);
      // Both corners included: the next cell drawn covers the shared edge.
      graphics.Bar(x, y, (i + 1) * cellWidth, (j + 1) * cellHeight);
      graphics.SetColor((p + 127) % 256);
      if (!numbers) continue;
      const PaletteEntry& entry = program.screenPalette[static_cast<std::size_t>(p)];
      graphics.OutTextXY(x, y, std::to_string(p));
      graphics.OutTextXY(x, y + 8, Labelled('R', entry.red));
      graphics.OutTextXY(x, y + 16, Labelled('G', entry.green));
      graphics.OutTextXY(x, y + 24, Labelled('B', entry.blue));
    }
  }

  program.console.ReadKey();
  graphics.CloseGraph();
}

}  // namespace veldan
