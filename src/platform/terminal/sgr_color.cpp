/*
 * Turns an RGB colour into the parameter text of a terminal colour sequence. The depth decides the
 * path: direct colour writes the three components unchanged, 256 colours go through arithmetic on
 * the cube, and 16 or 8 colours through a search of the ANSI table. The text is appended, so a
 * caller can join several settings in one sequence.
 */
#include "platform/terminal/sgr_color.h"

#include <array>

namespace veldan {
namespace {

// The 16 PC colours in ANSI order (red, green, yellow... as terminals number them).
constexpr std::array<Rgb8, 16> kAnsi = {{{0, 0, 0},
                                         {170, 0, 0},
                                         {0, 170, 0},
                                         {170, 85, 0},
                                         {0, 0, 170},
                                         {170, 0, 170},
                                         {0, 170, 170},
                                         {170, 170, 170},
                                         {85, 85, 85},
                                         {255, 85, 85},
                                         {85, 255, 85},
                                         {255, 255, 85},
                                         {85, 85, 255},
                                         {255, 85, 255},
                                         {85, 255, 255},
                                         {255, 255, 255}}};

// Least squared RGB distance over the first `count` entries, which must not exceed the table's 16.
// On a tie the lower index wins.
int NearestAnsi(Rgb8 c, int count) {
  int best = 0;
  int bestDistance = 1 << 30;
  for (int i = 0; i < count; ++i) {
    const Rgb8& a = kAnsi[static_cast<std::size_t>(i)];
    int dr = a.red - c.red, dg = a.green - c.green, db = a.blue - c.blue;
    int d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

// Index in the 6x6x6 colour cube of 256-colour terminals.
int CubeIndex(Rgb8 c) {
  // The cube's levels are uneven (0, 95, 135, 175, 215, 255), so the cuts lie midway between
  // neighbours. 170,85,0 gives levels 3, 1, 0 and index 16 + 108 + 6 = 130.
  auto level = [](int v) { return v < 48 ? 0 : v < 115 ? 1 : (v - 35) / 40; };
  return 16 + 36 * level(c.red) + 6 * level(c.green) + level(c.blue);
}

}  // namespace

void AppendSgrColor(std::string& out, bool background, Rgb8 c, ImageColors colors) {
  switch (colors) {
    case ImageColors::kTrue:
      out += background ? "48;2;" : "38;2;";
      out += std::to_string(c.red) + ';' + std::to_string(c.green) + ';' + std::to_string(c.blue);
      return;
    case ImageColors::k256:
      out += background ? "48;5;" : "38;5;";
      out += std::to_string(CubeIndex(c));
      return;
    case ImageColors::k16:
    case ImageColors::k8: {
      int n = NearestAnsi(c, colors == ImageColors::k16 ? 16 : 8);
      int base = n < 8 ? (background ? 40 : 30) : (background ? 100 : 90);
      // Entries 8 to 15 have their own bases, so only the low three bits are added: entry 9 is 91
      // as foreground, 101 as background.
      out += std::to_string(base + (n & 7));
      return;
    }
  }
}

}  // namespace veldan
