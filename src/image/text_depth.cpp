#include "image/text_depth.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fribidi.h>
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>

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
    if (font != nullptr) hb_font_destroy(font);
    font = hb_ft_font_create_referenced(face);
    // Unhinted: a depth map wants the outlines' own shapes, not ones snapped to pixels.
    hb_ft_font_set_load_flags(font, FT_LOAD_NO_HINTING);
  }
  FT_Face face = nullptr;
  hb_font_t* font = nullptr;
};

// The code points of `utf8`, or TextError.
std::u32string Decode(const std::string& utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    const int extra = c < 0x80         ? 0
                      : (c >> 5) == 6  ? 1
                      : (c >> 4) == 14 ? 2
                      : (c >> 3) == 30 ? 3
                                       : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) + 1 > utf8.size()) {
      throw TextError("--text is not UTF-8 (byte " + std::to_string(i + 1) + ")");
    }
    char32_t code = extra == 0 ? c : c & (0x3f >> extra);
    for (int k = 1; k <= extra; ++k) {
      const auto b = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
      if ((b >> 6) != 2)
        throw TextError("--text is not UTF-8 (byte " + std::to_string(i + 1) + ")");
      code = (code << 6) | (b & 0x3f);
    }
    out.push_back(code);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

std::vector<std::u32string> Lines(const std::u32string& text) {
  std::vector<std::u32string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == U'\n') {
      lines.emplace_back();
    } else if (text[i] == U'\\' && i + 1 < text.size() && text[i + 1] == U'n') {
      lines.emplace_back();
      ++i;
    } else {
      lines.back().push_back(text[i]);
    }
  }
  return lines;
}

struct Glyph {
  unsigned index = 0;
  double x = 0, y = 0;  // pen position, pixels (y up)
};

struct ShapedLine {
  std::vector<Glyph> glyphs;
  double width = 0;
};

// One line in visual order: its embedding levels from the bidirectional algorithm,
// runs of one level shaped each in its direction, and the runs put in order by
// reversing every sequence at or above each odd level (rule L2).
ShapedLine Shape(const std::u32string& line, hb_font_t* font) {
  ShapedLine shaped;
  if (line.empty()) return shaped;
  const auto n = static_cast<FriBidiStrIndex>(line.size());
  std::vector<FriBidiChar> chars(line.begin(), line.end());
  std::vector<FriBidiCharType> types(line.size());
  std::vector<FriBidiBracketType> brackets(line.size());
  std::vector<FriBidiLevel> levels(line.size());
  fribidi_get_bidi_types(chars.data(), n, types.data());
  fribidi_get_bracket_types(chars.data(), n, types.data(), brackets.data());
  FriBidiParType direction = FRIBIDI_PAR_ON;
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &direction,
                                          levels.data()) == 0) {
    throw TextError("--text: its directions could not be worked out");
  }
  struct Run {
    std::size_t start, length;
    FriBidiLevel level;
  };
  std::vector<Run> runs;
  for (std::size_t i = 0; i < line.size();) {
    std::size_t j = i;
    while (j < line.size() && levels[j] == levels[i]) ++j;
    runs.push_back({i, j - i, levels[i]});
    i = j;
  }
  const FriBidiLevel highest = std::max_element(runs.begin(), runs.end(), [](auto& a, auto& b) {
                                 return a.level < b.level;
                               })->level;
  FriBidiLevel lowestOdd = highest;
  for (const Run& r : runs) {
    if (r.level % 2 == 1) lowestOdd = std::min(lowestOdd, r.level);
  }
  for (FriBidiLevel level = highest; level >= lowestOdd && level > 0; --level) {
    for (std::size_t i = 0; i < runs.size();) {
      if (runs[i].level < level) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < runs.size() && runs[j].level >= level) ++j;
      std::reverse(runs.begin() + static_cast<std::ptrdiff_t>(i),
                   runs.begin() + static_cast<std::ptrdiff_t>(j));
      i = j;
    }
  }
  std::unique_ptr<hb_buffer_t, decltype(&hb_buffer_destroy)> buffer(hb_buffer_create(),
                                                                    hb_buffer_destroy);
  double pen = 0;
  for (const Run& r : runs) {
    hb_buffer_clear_contents(buffer.get());
    // The whole line is the context, so that letters join across a run's ends.
    hb_buffer_add_utf32(buffer.get(), reinterpret_cast<const std::uint32_t*>(line.data()),
                        static_cast<int>(line.size()), static_cast<unsigned>(r.start),
                        static_cast<int>(r.length));
    hb_buffer_set_direction(buffer.get(), r.level % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_guess_segment_properties(buffer.get());
    hb_shape(font, buffer.get(), nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer.get(), &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer.get(), &count);
    // Right-to-left runs come out in visual order, left to right, as the rest.
    for (unsigned g = 0; g < count; ++g) {
      shaped.glyphs.push_back(
          Glyph{info[g].codepoint, pen + pos[g].x_offset / 64.0, pos[g].y_offset / 64.0});
      pen += pos[g].x_advance / 64.0;
    }
  }
  shaped.width = pen;
  return shaped;
}

struct Layout {
  std::vector<ShapedLine> lines;
  double width = 0;
  double lineHeight = 0, ascender = 0, descender = 0;
  double Height() const {
    return lineHeight * static_cast<double>(lines.size() - 1) + ascender - descender;
  }
};

Layout LayOut(const std::vector<std::u32string>& lines, Face& face) {
  Layout layout;
  const FT_Size_Metrics& m = face.face->size->metrics;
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
      if (FT_Load_Glyph(face.face, g.index, FT_LOAD_NO_HINTING) != 0 ||
          FT_Render_Glyph(face.face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
        continue;  // a glyph the font cannot draw is left out
      }
      const FT_GlyphSlot slot = face.face->glyph;
      const FT_Bitmap& b = slot->bitmap;
      const int x0 = static_cast<int>(std::lround(left + g.x)) + slot->bitmap_left;
      const int y0 = static_cast<int>(std::lround(baseline - g.y)) - slot->bitmap_top;
      for (unsigned r = 0; r < b.rows; ++r) {
        const int y = y0 + static_cast<int>(r);
        for (unsigned c = 0; c < b.width; ++c) {
          const int x = x0 + static_cast<int>(c);
          const std::uint8_t ink = b.buffer[static_cast<std::ptrdiff_t>(r) * b.pitch + c];
          if (ink == 0) continue;
          if (x < 0 || y < 0 || x >= width || y >= height) {
            out.cut = true;
            continue;
          }
          std::uint8_t& at = out.coverage[static_cast<std::size_t>(y) * width + x];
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
  Face face(freetype.library, path);
  int size = s.fontSize;
  if (size == 0) {
    // The largest that fits in 90 % of the map: measured at 100 pixels, then made
    // smaller until it fits (shaping and hinting do not scale exactly).
    constexpr int kTrial = 100;
    face.SetSize(kTrial, path);
    const Layout trial = LayOut(lines, face);
    const double fit = std::min(trial.width > 0 ? 0.9 * s.width / trial.width : 1e9,
                                0.9 * s.height / std::max(1.0, trial.Height()));
    size = std::clamp(static_cast<int>(kTrial * fit), 1, 2000);
    for (;; --size) {
      face.SetSize(size, path);
      const Layout l = LayOut(lines, face);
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
