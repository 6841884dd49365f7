// A true-colour picture of the random pattern has the colours the program's screen
// shows for it, and its indexed twin carries the colour table the program writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "core/palette/start_palette.h"
#include "core/stereo/caption_layout.h"
#include "render/render_run.h"
#include "support/veldan_run.h"

namespace veldan::test {
namespace {

TEST(ColourRule, ATrueColourFileHasTheScreensColours) {
  TempDir dir;
  for (const char* out : {"x.ppm", "x.bmp"}) {
    ASSERT_EQ(
        RunRender(dir.path(), {"--shape", "columns", "--size", "160x120", "-p", "random", "--seed",
                               "3", "--guide-marks", "--caption", "default", "-q", "-o", out})
            .exitStatus,
        0)
        << out;
  }
  const Ppm ppm = ReadPpm(ReadFile(dir / "x.ppm"));
  const std::string bmp = ReadFile(dir / "x.bmp");
  ASSERT_EQ(ppm.width, 160);
  ASSERT_EQ(ppm.height, 120);
  ASSERT_EQ(bmp.size(), 1078u + 160u * 120u);

  // The colour table is the one the program writes for its start palette.
  const Palette table = StartPaletteTable();
  for (std::size_t i = 0; i < 256; ++i) {
    const auto at = 54 + 4 * i;
    EXPECT_EQ(static_cast<std::uint8_t>(bmp[at]), table[i].blue) << i;
    EXPECT_EQ(static_cast<std::uint8_t>(bmp[at + 1]), table[i].green) << i;
    EXPECT_EQ(static_cast<std::uint8_t>(bmp[at + 2]), table[i].red) << i;
  }
  // Each pixel of the true-colour file is the screen's colour of its twin's index.
  std::set<int> indices;
  std::set<int> components;
  for (int y = 0; y < 120; ++y) {
    for (int x = 0; x < 160; ++x) {
      const auto index = static_cast<std::uint8_t>(bmp[1078 + (119 - y) * 160 + x]);
      const Rgb8 screen = Widen6(StartPalette()[index]);
      const auto at = static_cast<std::size_t>(3 * (y * 160 + x));
      ASSERT_EQ(static_cast<std::uint8_t>(ppm.rgb[at]), screen.red) << x << "," << y;
      ASSERT_EQ(static_cast<std::uint8_t>(ppm.rgb[at + 1]), screen.green) << x << "," << y;
      ASSERT_EQ(static_cast<std::uint8_t>(ppm.rgb[at + 2]), screen.blue) << x << "," << y;
      indices.insert(index);
      components.insert(StartPalette()[index].red);
    }
  }
  // The caption, the marks and the 6-bit values the old rounding widened otherwise
  // (13 to 53, 50 to 202) are among them.
  EXPECT_TRUE(indices.count(kCaptionColor));
  EXPECT_TRUE(indices.count(15));
  EXPECT_TRUE(components.count(13));
  EXPECT_TRUE(components.count(50));
}

}  // namespace
}  // namespace veldan::test
