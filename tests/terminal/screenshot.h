#pragma once
// Screenshots of a terminal window (binary PPM, as ImageMagick's import writes
// them) and the measures the real-terminal tests judge them by.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace veldan::test {

struct Screenshot {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // width * height pixels, 3 bytes each, rows top down
  bool operator==(const Screenshot&) const = default;
  std::uint32_t Pixel(int x, int y) const;
};

// Nothing when `ppm` is not a complete 8-bit binary PPM.
std::optional<Screenshot> ParsePpm(std::string_view ppm);

struct Box {
  int x = 0, y = 0, width = 0, height = 0;
};

std::size_t DistinctColours(const Screenshot& shot);
// The picture on a black terminal: the rows, then the columns within them, that
// are mostly coloured (half their pixels not black) in at least four colours.
// Text rows, borders and scroll bars are neither. Nothing when no row is.
std::optional<Box> PictureBox(const Screenshot& shot);
// The median length of the runs of one colour along every seventh row of `box`:
// about 1 for a picture of random dots in real pixels, a cell's width or more for
// one made of block symbols.
double MedianRun(const Screenshot& shot, const Box& box);
// The share of pixels that differ; 1 when the sizes differ.
double DifferingShare(const Screenshot& a, const Screenshot& b);

}  // namespace veldan::test
