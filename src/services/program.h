#pragma once
// The program record: every global record of the old program, in one place.
#include <array>
#include <cstdint>
#include <optional>

#include "core/bmp/bmp_headers.h"
#include "core/bmp/row_buffer.h"
#include "core/graphics/graphics_device.h"
#include "core/palette/palette.h"
#include "core/random.h"
#include "core/stereo/hidden_row.h"
#include "services/app_state.h"
#include "services/console.h"
#include "services/dos_services.h"

namespace veldan {

// Procedures take it by reference; tests make a fresh one each.
struct Program {
  Program(Console& c, GraphicsDevice& g, DosServices& d) : console(c), graphics(g), dos(d) {}

  Console& console;
  GraphicsDevice& graphics;
  DosServices& dos;
  Random random;
  std::optional<std::uint32_t> fixedSeed;  // VELDAN_SEED: used instead of the time of day

  AppState state;
  BmpHeaders inputHeaders;
  BmpHeaders patternHeaders;
  RowBuffer rowBuffer{};
  RlePair rlePair;
  Palette filePalette{};
  Palette screenPalette{};
  bool screenPaletteChosen = false;  // a palette operation has set ScreenPalette since start-up
  HiddenRowWork hiddenWork;
};

}  // namespace veldan
