#pragma once
// The program record: every global record of the old program, in one place.
#include <array>
#include <cstdint>
#include <optional>

#include "bmp/bmp_headers.h"
#include "graphics/graphics_device.h"
#include "graphics/palette.h"
#include "shell/app_state.h"
#include "shell/console.h"
#include "shell/dos_services.h"
#include "shell/random.h"
#include "stereo/hidden_row.h"

namespace veldan {

inline constexpr std::size_t kRowBufferSize = 2048;
using RowBuffer = std::array<std::uint8_t, kRowBufferSize>;

struct RlePair {
  std::uint8_t count = 0;
  std::uint8_t value = 0;
};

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
  HiddenRowWork hiddenWork;
};

}  // namespace veldan
