#include "platform/terminal/text_overlay.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/terminal/code_page.h"
#include "platform/terminal/sgr_color.h"

namespace veldan {
namespace {

struct PixelBox {
  std::int64_t x0, y0, x1, y1;  // both included, on the screen
};

// The commonest colour of the box other than `ink`; nothing when there is none.
std::optional<std::uint8_t> Background(const Framebuffer& frame, const PixelBox& box,
                                       std::uint8_t ink) {
  std::array<std::uint32_t, 256> counts{};
  for (std::int64_t y = box.y0; y <= box.y1; ++y) {
    const std::uint8_t* row = frame.Row(static_cast<int>(y));
    for (std::int64_t x = box.x0; x <= box.x1; ++x) ++counts[row[x]];
  }
  counts[ink] = 0;
  const auto best = std::max_element(counts.begin(), counts.end());
  if (*best == 0) return std::nullopt;
  return static_cast<std::uint8_t>(best - counts.begin());
}

Rgb8 ColorOf(const Framebuffer& frame, std::uint8_t index) {
  return Widen6(frame.Palette()[index]);
}

void AppendCharacter(std::string& out, std::uint8_t code, bool utf8) {
  if (utf8) {
    AppendUtf8(out, Cp437ToUnicode(code));
  } else {
    out += code >= 32 && code < 127 ? static_cast<char>(code) : '?';
  }
}

// Where one entry goes on the canvas: its row and cells, and its background.
struct Placed {
  const TextEntry* entry;
  std::uint8_t paper;          // the background colour
  std::int64_t row;            // the row of its middle
  std::int64_t rows0, rows1;   // every row its box reaches
  std::int64_t from, to;       // the cells of its box on those rows
  std::int64_t start, length;  // the cells of the characters written
  std::int64_t first;          // the first of them in the entry's text
};

std::optional<Placed> Place(const Framebuffer& frame, CanvasSize canvas, const TextEntry& entry) {
  const std::int64_t width = frame.Width();
  const std::int64_t height = frame.Height();
  const std::int64_t columns = canvas.columns;
  const std::int64_t rows = canvas.rows;
  const std::int64_t size = entry.charSize;
  if (size * rows > 2 * height) return std::nullopt;  // two cells tall or more: symbols show it
  if (!entry.Whole() || !frame.Shows(entry)) return std::nullopt;
  const std::int64_t middleY = entry.top + size / 2;
  if (middleY < 0 || middleY >= height) return std::nullopt;
  // Only the characters whose middle is on the screen.
  const auto count = static_cast<std::int64_t>(entry.text.size());
  std::int64_t first = 0;
  while (first < count && entry.left + first * size + size / 2 < 0) ++first;
  std::int64_t last = count - 1;
  while (last >= first && entry.left + last * size + size / 2 >= width) --last;
  if (first > last) return std::nullopt;
  const PixelBox box{std::max<std::int64_t>(0, entry.left + first * size),
                     std::max<std::int64_t>(0, entry.top),
                     std::min(width - 1, entry.left + (last + 1) * size - 1),
                     std::min(height - 1, entry.top + size - 1)};
  const std::optional<std::uint8_t> paper = Background(frame, box, entry.color);
  if (!paper) return std::nullopt;  // nothing to tell the glyphs from

  Placed at{};
  at.entry = &entry;
  at.paper = *paper;
  at.row = middleY * rows / height;
  at.rows0 = box.y0 * rows / height;
  at.rows1 = box.y1 * rows / height;
  at.first = first;
  at.length = std::min(last - first + 1, columns);
  // The end the program placed it by stays where it was: the left edge, the right edge,
  // or the middle (rounded, less half the length).
  std::int64_t start = (box.x0 + box.x1 + 1) * columns / width;
  start = (start - at.length + 1) / 2;
  if (entry.anchor == TextAnchor::kLeft) start = box.x0 * columns / width;
  if (entry.anchor == TextAnchor::kRight) start = box.x1 * columns / width - at.length + 1;
  at.start = std::clamp(start, std::int64_t{0}, columns - at.length);
  at.from = std::min(at.start, box.x0 * columns / width);
  at.to = std::max(at.start + at.length - 1, box.x1 * columns / width);
  return at;
}

}  // namespace

std::string TextOverlay(const Framebuffer& frame, CanvasSize canvas, const ImageTarget& target) {
  const std::int64_t width = frame.Width();
  const std::int64_t height = frame.Height();
  const std::int64_t columns = canvas.columns;
  const std::int64_t rows = canvas.rows;
  std::string out;
  if (columns <= 0 || rows <= 0 || width <= 0 || height <= 0) return out;
  std::vector<bool> taken(static_cast<std::size_t>(columns * rows), false);
  const auto cell = [&](std::int64_t row, std::int64_t column) {
    return taken.begin() + static_cast<std::ptrdiff_t>(row * columns + column);
  };
  // Writes `length` cells of row `row` from `column` in the entry's colours; `text` gives
  // the character of each, a blank where it has none.
  const auto write = [&](const Placed& at, std::int64_t row, std::int64_t column,
                         std::int64_t length, const auto& text) {
    out += "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(column + 1) + "H\x1b[";
    AppendSgrColor(out, false, ColorOf(frame, at.entry->color), target.colors);
    out += ';';
    AppendSgrColor(out, true, ColorOf(frame, at.paper), target.colors);
    out += 'm';
    for (std::int64_t c = column; c < column + length; ++c) {
      AppendCharacter(out, text(c), target.utf8);
    }
    out += "\x1b[0m";
  };

  std::vector<Placed> placed;
  for (const TextEntry& entry : frame.Texts().Entries()) {
    std::optional<Placed> at = Place(frame, canvas, entry);
    if (!at) continue;
    placed.push_back(*at);
    if (std::any_of(cell(at->row, at->from), cell(at->row, at->to + 1), [](bool t) { return t; })) {
      continue;  // an earlier string has these cells
    }
    std::fill(cell(at->row, at->from), cell(at->row, at->to + 1), true);
    write(*at, at->row, at->from, at->to - at->from + 1, [&](std::int64_t c) {
      const bool inText = c >= at->start && c < at->start + at->length;
      return inText ? static_cast<std::uint8_t>(
                          entry.text[static_cast<std::size_t>(at->first + c - at->start)])
                    : std::uint8_t{' '};
    });
  }
  // What is left of the glyphs around the strings (the rows a box reaches into, the boxes
  // of strings with no room) would only be specks of symbols: plain background instead.
  for (const Placed& at : placed) {
    for (std::int64_t row = at.rows0; row <= at.rows1; ++row) {
      for (std::int64_t c = at.from; c <= at.to;) {
        if (*cell(row, c)) {
          ++c;
          continue;
        }
        std::int64_t end = c;
        while (end <= at.to && !*cell(row, end)) *cell(row, end++) = true;
        write(at, row, c, end - c, [](std::int64_t) { return std::uint8_t{' '}; });
        c = end;
      }
    }
  }
  return out;
}

}  // namespace veldan
