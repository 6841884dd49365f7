#pragma once
// The program's own text on the graphics screen, kept beside the pixels as strings, so
// that a presenter too coarse for 8x8 glyphs can write them as characters instead. An
// entry stands for what its box holds only until something else draws there; a drawing
// that covers its whole width from its top or its bottom edge (the next cell of a grid,
// say) only cuts those rows off it.
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace veldan {

// Which end of its box a string was placed by; a presenter that writes it narrower or
// wider than the glyphs keeps that end where it was.
enum class TextAnchor : std::uint8_t { kLeft, kCenter, kRight };

struct TextEntry {
  std::string text;           // code-page bytes, one 8x8 glyph each
  std::int64_t left = 0;      // the box of the whole string, in screen pixels; it may
  std::int64_t top = 0;       // reach past the screen's edges
  std::int64_t charSize = 8;  // each character is charSize x charSize pixels
  std::uint8_t color = 0;     // palette index of the glyphs' pixels
  TextAnchor anchor = TextAnchor::kLeft;
  std::int64_t cutTop = 0;     // rows of the box that later drawings have covered
  std::int64_t cutBottom = 0;  // above and below what still shows
  bool Whole() const { return cutTop == 0 && cutBottom == 0; }
  bool operator==(const TextEntry&) const = default;
};

class TextLayer {
 public:
  // Records a string just drawn. Every earlier entry whose box it meets goes, so the
  // same text drawn again at the same place replaces itself.
  void Record(TextEntry entry);
  // Something other than text drew somewhere in x0..x1, y0..y1 (both included, in
  // either order): every entry whose shown part meets it goes. When the drawing
  // `filled` every pixel of the rectangle, an entry whose whole width it spans from
  // the entry's top or bottom edge is cut instead. One test when the layer is empty or
  // the rectangle lies outside all of it: every primitive but a single pixel calls it.
  void DrawnOver(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
                 bool filled = false) {
    if (!any_) [[likely]]
      return;
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    if (x1 < bounds_.x0 || x0 > bounds_.x1 || y1 < bounds_.y0 || y0 > bounds_.y1) return;
    Drop(Box{x0, y0, x1, y1}, filled);
  }
  void Clear();
  std::span<const TextEntry> Entries() const { return entries_; }

 private:
  struct Box {
    std::int64_t x0, y0, x1, y1;  // both corners included
    bool Meets(const Box& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
  };
  static Box BoxOf(const TextEntry& entry);
  static Box ShownBoxOf(const TextEntry& entry);
  // Cuts the rows `drawn` covers off the entry, or returns false when it must go.
  static bool Cut(TextEntry& entry, const Box& drawn);
  void Drop(const Box& drawn, bool filled);

  std::vector<TextEntry> entries_;
  bool any_ = false;          // !entries_.empty(), in one byte for the per-pixel test
  Box bounds_{0, 0, -1, -1};  // the union of every entry's box
};

}  // namespace veldan
