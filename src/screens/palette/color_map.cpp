#include "screens/palette/color_map.h"

#include <span>
#include <string>
#include <vector>

#include "core/file/byte_file.h"
#include "core/palette/color_map_reader.h"
#include "services/palette_ops.h"

namespace veldan {
namespace {

// The entries of the file named by colorMapName ("NUL" reads as an empty file),
// read through the file's read-ahead and no further than the map goes: a long
// file costs no more memory than a short one.
std::vector<ColorMapEntry> ReadColorMapFile(const std::string& name) {
  ByteFile file = ByteFile::OpenRead(name);
  ColorMapParser parser;
  while (!parser.Complete()) {
    const std::span<const std::uint8_t> bytes = file.Peek();
    if (bytes.empty()) break;
    file.Advance(parser.Feed(bytes));
  }
  file.Close();
  return parser.Finish();
}

}  // namespace

void LoadColorMap(Program& program) {
  const std::vector<ColorMapEntry> entries = ReadColorMapFile(program.state.colorMapName);
  // Indices after the last entry keep their colours, on the display and in the table.
  for (std::size_t index = 0; index < entries.size(); ++index) {
    const ColorMapEntry& e = entries[index];
    const int i = static_cast<int>(index);
    program.graphics.SetRgbPalette(i, e.red / 4, e.green / 4, e.blue / 4);
    SetScreenPaletteEntry(program, i, e.red, e.green, e.blue);
  }
}

void ShowColorMapInfo(Program& program) {
  Console& console = program.console;
  const std::vector<ColorMapEntry> entries = ReadColorMapFile(program.state.colorMapName);
  for (std::size_t index = 0; index < entries.size(); ++index) {
    const ColorMapEntry& e = entries[index];
    // Only the three components: reserved and the display stay as they are.
    PaletteEntry& stored = program.screenPalette[index];
    stored.red = e.red;
    stored.green = e.green;
    stored.blue = e.blue;
    program.screenPaletteChosen = true;
    console.Write("Col:");
    console.Write(static_cast<long long>(index));
    console.Write(" R:");
    console.Write(static_cast<long long>(e.red));
    console.Write(" G:");
    console.Write(static_cast<long long>(e.green));
    console.Write(" B:");
    console.Write(static_cast<long long>(e.blue));
    console.WriteLine();
  }
  console.ReadKey();
}

}  // namespace veldan
