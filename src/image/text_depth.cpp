/*
 * Draws text as a depth map. DrawText decodes the text, cuts it into lines, opens the font, picks
 * a size, places every line and adds up its ink, and Relief turns that ink into depths. LayOut
 * measures with the size last given to Face::SetSize, and Draw renders with that same size, so
 * SetSize must come before both. Failures surface as TextError, except that a single glyph that
 * fails to render is skipped.
 */
#include "image/text_depth.h"

#include <ft2build.h>

#include "image/text_shaping.h"
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>

#include "image/text_shaping.h"

namespace veldan {
namespace {

// Where Debian and most others install DejaVu Sans.
constexpr std::array<const char*, 3> kDefaultFonts = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf"};

struct FreeType {
  FreeType() {
    if (FT_Init_FreeType(&library) != 0) throw TextError("FreeType could not start");
  }
  ~FreeType() { FT_Done_FreeType(library); }
  FreeType(const FreeType&) = delete;
  FreeType& operator=(const FreeType&) = delete;
  FT_Library library = nullptr;
};

struct Face {
  Face(FT_Library library, const std::string& path) {
    const FT_Error e = FT_New_Face(library, path.c_str(), 0, &face);
    if (e != 0) {
      // The file is looked for just to choose the message, after FreeType has already refused it.
      throw TextError(path + (std::filesystem::exists(path)
                                  ? ": not a font FreeType reads (TrueType or OpenType)"
                                  : ": no such font file"));
    }
  }
  ~Face() {
    if (font != nullptr) hb_font_destroy(font);
    FT_Done_Face(face);
  }
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;
  void SetSize(int pixels, const std::string& path) {
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) != 0) {
      throw TextError(path + ": cannot be drawn at " + std::to_string(pixels) + " pixels");
    }
    // The HarfBuzz font takes its scale from the face when it is created, so a new size needs a
    // new one; keeping the old would shape with the former size's advances.
    if (font != nullptr) hb_font_destroy(font);
    font = hb_ft_font_create_referenced(face);
    // Unhinted: a depth map wants the outlines' own shapes, not ones snapped to pixels.
    hb_ft_font_set_load_flags(font, FT_LOAD_NO_HINTING);
  }
  FT_Face face = nullptr;
  hb_font_t* font = nullptr;
};

struct Layout {
  std::vector<ShapedLine> lines;
  double width = 0;
  double lineHeight = 0, ascender = 0, descender = 0;
  // One ascender above the first baseline, one descender below the last, and a line height between
  // neighbours. The descender is negative, so it is subtracted: two lines of height 117, ascender
  // 93 and descender -24 give 117 + 93 + 24 = 234. It needs at least one line, which Lines
  // ensures.
  double Height() const {
    return lineHeight * static_cast<double>(lines.size() - 1) + ascender - descender;
  }
};

Layout LayOut(const std::vector<std::u32string>& lines, Face& face) {
  Layout layout;
  const FT_Size_Metrics& m = face.face->size->metrics;
  // FreeType's metrics are in 64ths of a pixel.
  layout.lineHeight = m.height / 64.0;
  layout.ascender = m.ascender / 64.0;
  layout.descender = m.descender / 64.0;
  for (const std::u32string& line : lines) {
    layout.lines.push_back(Shape(line, face.font));
    layout.width = std::max(layout.width, layout.lines.back().width);
  }
  return layout;
}

void Draw(const Layout& layout, Face& face, int width, int height, TextDepth& out) {
  out.coverage.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  const double top = (height - layout.Height()) / 2;
  for (std::size_t l = 0; l < layout.lines.size(); ++l) {
    const ShapedLine& line = layout.lines[l];
    const double left = (width - line.width) / 2;
    const double baseline = top + layout.ascender + layout.lineHeight * static_cast<double>(l);
    for (const Glyph& g : line.glyphs) {
      // The load flag matches the one in SetSize, so that the drawn outlines agree with the
      // advances they were placed by.
      if (FT_Load_Glyph(face.face, g.index, FT_LOAD_NO_HINTING) != 0 ||
          FT_Render_Glyph(face.face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
        continue;  // a glyph the font cannot draw is left out
      }
      const FT_GlyphSlot slot = face.face->glyph;
      const FT_Bitmap& b = slot->bitmap;
      const int x0 = static_cast<int>(std::lround(left + g.x)) + slot->bitmap_left;
      // Glyph offsets count upwards and map rows downwards, hence the subtractions.
      const int y0 = static_cast<int>(std::lround(baseline - g.y)) - slot->bitmap_top;
      for (unsigned r = 0; r < b.rows; ++r) {
        const int y = y0 + static_cast<int>(r);
        for (unsigned c = 0; c < b.width; ++c) {
          const int x = x0 + static_cast<int>(c);
          const std::uint8_t ink = b.buffer[static_cast<std::ptrdiff_t>(r) * b.pitch + c];
          if (ink == 0) continue;
          // Just inked pixels outside the map set the flag; a bitmap's blank margin may overhang
          // freely, and the rest of the glyph is still drawn.
          if (x < 0 || y < 0 || x >= width || y >= height) {
            out.cut = true;
            continue;
          }
          std::uint8_t& at = out.coverage[static_cast<std::size_t>(y) * width + x];
          // Overlapping glyphs add up and stop at 255: 200 under 100 gives 255, where a plain byte
          // would wrap to 44.
          at = static_cast<std::uint8_t>(std::min(255, at + ink));
        }
      }
    }
  }
}

}  // namespace

std::optional<std::string> DefaultFont() {
  for (const char* path : kDefaultFonts) {
    std::error_code e;
    // The error code keeps an unreadable path from throwing, so the search goes on to the next.
    if (std::filesystem::is_regular_file(path, e)) return std::string(path);
  }
  return std::nullopt;
}

TextDepth DrawText(const TextSettings& s) {
  std::string path = s.font;
  if (path.empty()) {
    const std::optional<std::string> found = DefaultFont();
    if (!found) {
      throw TextError(
          "--text: DejaVu Sans is not installed (fonts-dejavu-core): name a font "
          "file with --font FILE");
    }
    path = *found;
  }
  const std::vector<std::u32string> lines = Lines(Decode(s.text));
  FreeType freetype;
  // Declared after the library so that it is destroyed first: closing the library frees its faces.
  Face face(freetype.library, path);
  int size = s.fontSize;
  if (size == 0) {
    // The largest that fits in 90 % of the map: measured at 100 pixels, then made
    // smaller until it fits (shaping and hinting do not scale exactly).
    constexpr int kTrial = 100;
    face.SetSize(kTrial, path);
    const Layout trial = LayOut(lines, face);
    // The tighter side decides. On a 640 x 480 map, a trial 300 wide and 120 high gives min(576 /
    // 300, 432 / 120) = 1.92, so size 192. Text without width is bound by height alone.
    const double fit = std::min(trial.width > 0 ? 0.9 * s.width / trial.width : 1e9,
                                0.9 * s.height / std::max(1.0, trial.Height()));
    size = std::clamp(static_cast<int>(kTrial * fit), 1, 2000);
    for (;; --size) {
      face.SetSize(size, path);
      const Layout l = LayOut(lines, face);
      // A pixel of slack is allowed on each side, and size 1 is accepted even if it does not fit,
      // which ends the loop.
      if (size == 1 || (l.width <= 0.9 * s.width + 1 && l.Height() <= 0.9 * s.height + 1)) break;
    }
  }
  face.SetSize(size, path);
  TextDepth out;
  out.fontSize = size;
  Draw(LayOut(lines, face), face, s.width, s.height, out);
  out.depth = Relief(out.coverage, s.width, s.height, s.profile);
  return out;
}

}  // namespace veldan
