#include "screens/palette/palette_key_loop.h"

#include "screens/palette/color_map.h"
#include "services/palette_ops.h"

namespace veldan {

void PaletteKeyLoop(Program& program) {
  Beep(program);
  for (;;) {
    // An extended key reads as 0 here and ends the loop; its scan code stays
    // waiting for the next key read of whoever comes after.
    const std::uint8_t key = UpCase(program.console.ReadKey());
    bool leave = false;
    if (key >= '0' && key <= '8') {
      RandomizePalette(program, static_cast<std::uint16_t>(1u << (key - '0')));
    } else if (key == 'M') {
      LoadColorMap(program);
    } else if (key == 'O') {
      ApplyFilePalette(program);
    } else {
      leave = true;
    }
    Beep(program);
    if (leave) return;
  }
}

}  // namespace veldan
