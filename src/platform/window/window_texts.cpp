#include "platform/window/window_texts.h"

#include <algorithm>
#include <array>
#include <optional>

#include "pc/font8x8.h"
#include "platform/pixels/frame_convert.h"

namespace veldan {
namespace {

// The screen rows y0..y1-1 that still show the entry: its box less the rows later
// drawings cut off and those past the screen's edges.
struct Rows {
  std::int64_t y0, y1;
  bool Empty() const { return y0 >= y1; }
};

Rows ShownRows(const Framebuffer& frame, const TextEntry& entry) {
  return Rows{std::max<std::int64_t>(entry.top + entry.cutTop, 0),
              std::min<std::int64_t>(entry.top + entry.charSize - entry.cutBottom, frame.Height())};
}

// Whether the shown rows of the entry still hold its glyphs' lit pixels in its colour.
bool ShowsItsRows(const Framebuffer& frame, const TextEntry& entry, const Rows& rows) {
  const std::int64_t n = entry.charSize / 8;
  if (n <= 0 || entry.left < 0 || rows.Empty()) return false;
  const auto count = static_cast<std::int64_t>(entry.text.size());
  if (entry.left + count * entry.charSize > frame.Width()) return false;
  for (std::int64_t y = rows.y0; y < rows.y1; ++y) {
    const std::uint8_t* row = frame.Row(static_cast<int>(y));
    for (std::int64_t i = 0; i < count; ++i) {
      const std::uint8_t bits = Glyph8x8(static_cast<std::uint8_t>(
          entry.text[static_cast<std::size_t>(i)]))[static_cast<std::size_t>((y - entry.top) / n)];
      for (std::int64_t x = 0; x < entry.charSize; ++x) {
        const bool lit = (bits & (0x80u >> (x / n))) != 0;
        if (lit && row[entry.left + i * entry.charSize + x] != entry.color) return false;
      }
    }
  }
  return true;
}

// The commonest colour of the shown rows other than the entry's own.
std::optional<std::uint8_t> Paper(const Framebuffer& frame, const TextEntry& entry,
                                  const Rows& rows) {
  std::array<std::uint32_t, 256> counts{};
  const auto width = entry.charSize * static_cast<std::int64_t>(entry.text.size());
  for (std::int64_t y = rows.y0; y < rows.y1; ++y) {
    const std::uint8_t* row = frame.Row(static_cast<int>(y));
    for (std::int64_t x = entry.left; x < entry.left + width; ++x) ++counts[row[x]];
  }
  counts[entry.color] = 0;
  const auto best = std::max_element(counts.begin(), counts.end());
  if (*best == 0) return std::nullopt;
  return static_cast<std::uint8_t>(best - counts.begin());
}

// The glyph rows that hold a lit pixel in any of the text's glyphs, first..last+1.
struct InkRows {
  int first = 8;
  int last = 0;
  int Height() const { return last - first; }
};

InkRows InkRowsOf(const std::string& text) {
  InkRows ink;
  for (char c : text) {
    const auto glyph = Glyph8x8(static_cast<std::uint8_t>(c));
    for (int row = 0; row < 8; ++row) {
      if (glyph[static_cast<std::size_t>(row)] == 0) continue;
      ink.first = std::min(ink.first, row);
      ink.last = std::max(ink.last, row + 1);
    }
  }
  return ink;
}

// Whether screen row y shows only `paper` across the entry's columns.
bool RowIsPaper(const Framebuffer& frame, const TextEntry& entry, std::int64_t y,
                std::uint8_t paper) {
  const std::uint8_t* row = frame.Row(static_cast<int>(y));
  const auto width = entry.charSize * static_cast<std::int64_t>(entry.text.size());
  return std::all_of(row + entry.left, row + entry.left + width,
                     [paper](std::uint8_t p) { return p == paper; });
}

// The shown rows, grown upward over rows that show nothing but the paper until they can
// hold the text's lit rows at the picture's own scale: the last line of a grid cell then
// also takes the blank row the line above it leaves.
Rows WithPaperAbove(const Framebuffer& frame, const TextEntry& entry, Rows rows, std::uint8_t paper,
                    const InkRows& ink) {
  const std::int64_t needed = std::int64_t{ink.Height()} * (entry.charSize / 8);
  while (rows.y1 - rows.y0 < needed && rows.y0 > 0 && RowIsPaper(frame, entry, rows.y0 - 1, paper))
    --rows.y0;
  return rows;
}

std::uint32_t ArgbOf(const Framebuffer& frame, std::uint8_t index) {
  const Rgb6& c = frame.Palette()[index];
  return Argb(Widen6(c.red), Widen6(c.green), Widen6(c.blue));
}

std::optional<WindowText> Place(const Framebuffer& frame, const ScreenRect& picture,
                                const TextEntry& entry) {
  // A text shown whole is left to the picture, which shows it as it is.
  const Rows shown = ShownRows(frame, entry);
  if (shown.y1 - shown.y0 == entry.charSize || !ShowsItsRows(frame, entry, shown)) {
    return std::nullopt;
  }
  const InkRows ink = InkRowsOf(entry.text);
  const std::optional<std::uint8_t> paper = Paper(frame, entry, shown);
  if (ink.Height() <= 0 || !paper) return std::nullopt;
  const Rows rows = WithPaperAbove(frame, entry, shown, *paper, ink);
  const int w = frame.Width();
  const int h = frame.Height();
  const auto count = static_cast<std::int64_t>(entry.text.size());
  const std::int64_t x0 = WindowX(entry.left, w, picture);
  const std::int64_t x1 = WindowX(entry.left + count * entry.charSize, w, picture);
  const std::int64_t y0 = WindowY(rows.y0, h, picture);
  const std::int64_t y1 = WindowY(rows.y1, h, picture);
  // As many window pixels per font pixel as the rows hold the lit rows, never more than
  // the picture gives a whole glyph of the text.
  const std::int64_t whole =
      WindowY(entry.top + entry.charSize, h, picture) - WindowY(entry.top, h, picture);
  const std::int64_t pixel =
      std::min({(y1 - y0) / ink.Height(), whole / 8, count > 0 ? (x1 - x0) / (8 * count) : 0});
  if (pixel <= 0) return std::nullopt;

  WindowText out;
  out.text = entry.text;
  out.paper = ScreenRect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                         static_cast<int>(y1 - y0)};
  out.pixel = static_cast<int>(pixel);
  const std::int64_t glyphs = 8 * pixel * count;
  // The end the program placed it by stays where it was.
  std::int64_t left = x0 + (x1 - x0 - glyphs) / 2;
  if (entry.anchor == TextAnchor::kLeft) left = x0;
  if (entry.anchor == TextAnchor::kRight) left = x1 - glyphs;
  out.left = static_cast<int>(left);
  // The lit rows in the middle of the rows there are; blank glyph rows may reach past them.
  out.top = static_cast<int>(y0 + (y1 - y0 - ink.Height() * pixel) / 2 - ink.first * pixel);
  out.ink = ArgbOf(frame, entry.color);
  out.paperColor = ArgbOf(frame, *paper);
  return out;
}

}  // namespace

std::int64_t WindowX(std::int64_t x, int screenWidth, const ScreenRect& picture) {
  return picture.x + x * picture.width / std::max(screenWidth, 1);
}

std::int64_t WindowY(std::int64_t y, int screenHeight, const ScreenRect& picture) {
  return picture.y + y * picture.height / std::max(screenHeight, 1);
}

std::vector<WindowText> PlaceWindowTexts(const Framebuffer& frame, const ScreenRect& picture) {
  std::vector<WindowText> placed;
  if (frame.Width() <= 0 || frame.Height() <= 0 || picture.width <= 0 || picture.height <= 0) {
    return placed;
  }
  for (const TextEntry& entry : frame.Texts().Entries()) {
    if (std::optional<WindowText> text = Place(frame, picture, entry)) placed.push_back(*text);
  }
  return placed;
}

std::vector<ScreenRect> GlyphRects(const WindowText& text) {
  std::vector<ScreenRect> rects;
  const int p = text.pixel;
  for (std::size_t i = 0; i < text.text.size(); ++i) {
    const auto glyph = Glyph8x8(static_cast<std::uint8_t>(text.text[i]));
    for (int row = 0; row < 8; ++row) {
      for (int column = 0; column < 8; ++column) {
        if ((glyph[static_cast<std::size_t>(row)] & (0x80u >> column)) == 0) continue;
        rects.push_back(ScreenRect{text.left + (static_cast<int>(i) * 8 + column) * p,
                                   text.top + row * p, p, p});
      }
    }
  }
  return rects;
}

}  // namespace veldan
