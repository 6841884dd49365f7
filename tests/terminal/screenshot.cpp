/*
 * Turns the bytes of a binary PPM into a Screenshot and measures it. ParsePpm reads the three
 * header numbers through a shared offset, then copies the pixel bytes. The measures read colours
 * through Pixel, except DifferingShare, which compares the bytes directly. PictureBox finds the
 * area that MedianRun can then sample.
 */
#include "terminal/screenshot.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <unordered_set>

namespace veldan::test {
namespace {

// The next header number of a PPM, after white space and comments.
std::optional<int> HeaderNumber(std::string_view ppm, std::size_t& at) {
  while (at < ppm.size() && (std::isspace(static_cast<unsigned char>(ppm[at])) || ppm[at] == '#')) {
    if (ppm[at] == '#') {
      at = ppm.find('\n', at);
      // A comment without a line end leaves `at` at npos, so later calls find no number either.
      if (at == std::string_view::npos) return std::nullopt;
    }
    ++at;
  }
  int n = 0;
  std::size_t digits = 0;
  // Six digits at most keep n at 999999 or below, well within an int.
  for (; at < ppm.size() && std::isdigit(static_cast<unsigned char>(ppm[at])) && digits < 6;
       ++at, ++digits) {
    n = n * 10 + (ppm[at] - '0');
  }
  if (digits == 0) return std::nullopt;
  return n;
}

bool Coloured(std::uint32_t pixel) {
  return pixel != 0;
}

// Mostly coloured, in at least four colours.
bool Dense(const std::vector<std::uint32_t>& pixels) {
  std::size_t coloured = 0;
  std::set<std::uint32_t> colours;
  for (std::uint32_t p : pixels) {
    if (Coloured(p)) ++coloured;
    // Black counts as a colour here, so black and three others are enough. The set stops growing
    // at four.
    if (colours.size() < 4) colours.insert(p);
  }
  return coloured * 2 >= pixels.size() && colours.size() >= 4;
}

}  // namespace

std::uint32_t Screenshot::Pixel(int x, int y) const {
  // No range check: x and y must lie inside the picture. In a picture 10 wide, pixel (2, 1) starts
  // at byte (1 * 10 + 2) * 3 = 36.
  const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                          static_cast<std::size_t>(x)) *
                         3;
  return static_cast<std::uint32_t>(rgb[at]) << 16 | static_cast<std::uint32_t>(rgb[at + 1]) << 8 |
         rgb[at + 2];
}

std::optional<Screenshot> ParsePpm(std::string_view ppm) {
  if (ppm.substr(0, 2) != "P6") return std::nullopt;
  std::size_t at = 2;
  auto width = HeaderNumber(ppm, at);
  auto height = HeaderNumber(ppm, at);
  auto maxValue = HeaderNumber(ppm, at);
  // An empty maxValue also compares unequal to 255, so a missing third number is refused here.
  if (!width || !height || maxValue != 255 || *width <= 0 || *height <= 0) return std::nullopt;
  ++at;  // the single white space before the pixels
  const std::size_t bytes =
      static_cast<std::size_t>(*width) * static_cast<std::size_t>(*height) * 3;
  // Too few pixel bytes are refused; extra ones after the picture are ignored.
  if (at + bytes > ppm.size()) return std::nullopt;
  Screenshot shot;
  shot.width = *width;
  shot.height = *height;
  shot.rgb.assign(ppm.begin() + static_cast<std::ptrdiff_t>(at),
                  ppm.begin() + static_cast<std::ptrdiff_t>(at + bytes));
  return shot;
}

std::size_t DistinctColours(const Screenshot& shot) {
  std::unordered_set<std::uint32_t> colours;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) colours.insert(shot.Pixel(x, y));
  }
  return colours.size();
}

std::optional<Box> PictureBox(const Screenshot& shot) {
  std::vector<int> rows;
  std::vector<std::uint32_t> line;
  for (int y = 0; y < shot.height; ++y) {
    line.clear();
    for (int x = 0; x < shot.width; ++x) line.push_back(shot.Pixel(x, y));
    if (Dense(line)) rows.push_back(y);
  }
  if (rows.empty()) return std::nullopt;
  std::vector<int> columns;
  for (int x = 0; x < shot.width; ++x) {
    line.clear();
    // Columns are judged between the first and last dense rows, so black space above or below the
    // picture does not count against them.
    for (int y = rows.front(); y <= rows.back(); ++y) line.push_back(shot.Pixel(x, y));
    if (Dense(line)) columns.push_back(x);
  }
  if (columns.empty()) return std::nullopt;
  return Box{columns.front(), rows.front(), columns.back() - columns.front() + 1,
             rows.back() - rows.front() + 1};
}

double MedianRun(const Screenshot& shot, const Box& box) {
  std::vector<int> runs;
  for (int y = box.y; y < box.y + box.height; y += 7) {
    int run = 1;
    for (int x = box.x + 1; x < box.x + box.width; ++x) {
      if (shot.Pixel(x, y) == shot.Pixel(x - 1, y)) {
        ++run;
      } else {
        runs.push_back(run);
        run = 1;
      }
    }
    // The last run of a row ends at the box's edge and never joins the next sampled row.
    runs.push_back(run);
  }
  if (runs.empty()) return 0;
  // An even count takes the upper middle: 1, 1, 8, 8 gives 8.
  std::nth_element(runs.begin(), runs.begin() + static_cast<std::ptrdiff_t>(runs.size() / 2),
                   runs.end());
  return runs[runs.size() / 2];
}

double DifferingShare(const Screenshot& a, const Screenshot& b) {
  // Empty pictures count as wholly different, which also avoids dividing by zero below.
  if (a.width != b.width || a.height != b.height || a.rgb.empty()) return 1.0;
  std::size_t differing = 0;
  for (std::size_t i = 0; i < a.rgb.size(); i += 3) {
    if (a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2]) {
      ++differing;
    }
  }
  return static_cast<double>(differing) / static_cast<double>(a.rgb.size() / 3);
}

}  // namespace veldan::test
