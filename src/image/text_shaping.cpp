/*
 * Turns UTF-8 text into positioned glyphs in three steps that feed each other: Decode yields code
 * points, Lines splits them, and Shape handles one line at a time. Shape finds the line's
 * directional runs, reorders them for display, then shapes them from left to right with one pen
 * that carries on from run to run. The font's size must be set beforehand, as positions come out
 * in its pixels.
 */
#include "image/text_shaping.h"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "image/text_depth.h"

namespace veldan {

// The code points of `utf8`, or TextError.
std::u32string Decode(const std::string& utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    // The lead byte tells how many bytes follow; -1 marks one that cannot start a character, such
    // as a stray continuation byte.
    const int extra = c < 0x80         ? 0
                      : (c >> 5) == 6  ? 1
                      : (c >> 4) == 14 ? 2
                      : (c >> 3) == 30 ? 3
                                       : -1;
    // Checked before the following bytes are read, so a character cut off at the end of the text
    // throws here.
    if (extra < 0 || i + static_cast<std::size_t>(extra) + 1 > utf8.size()) {
      throw TextError("--text is not UTF-8 (byte " + std::to_string(i + 1) + ")");
    }
    // The mask keeps the lead byte's payload bits. For C3 A9, extra is 1 and the mask 1F, leaving
    // 3; then 3 * 64 + 29 hex (41) makes 233, the letter é.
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
  // Starts with one line, so the result is never empty, even for empty text; a newline at the end
  // adds an empty last line.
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

// One line in visual order: its embedding levels from the bidirectional algorithm,
// runs of one level shaped each in its direction, and the runs put in order by
// reversing every sequence at or above each odd level (rule L2).
ShapedLine Shape(const std::u32string& line, hb_font_t* font) {
  ShapedLine shaped;
  // An empty line has no glyphs or width but still takes its place in the layout. Returning here
  // also ensures at least one run below, which the search for the highest level needs.
  if (line.empty()) return shaped;
  const auto n = static_cast<FriBidiStrIndex>(line.size());
  std::vector<FriBidiChar> chars(line.begin(), line.end());
  std::vector<FriBidiCharType> types(line.size());
  std::vector<FriBidiBracketType> brackets(line.size());
  std::vector<FriBidiLevel> levels(line.size());
  fribidi_get_bidi_types(chars.data(), n, types.data());
  fribidi_get_bracket_types(chars.data(), n, types.data(), brackets.data());
  // Neutral: the line's first strongly directional character decides, so each line gets its own
  // base direction.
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
  // Runs A B C D at levels 0 1 2 1: level 2 reverses C alone, level 1 reverses B C D, and the
  // order becomes A D C B. A line wholly at level 0 is left as it is.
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
    // Clearing also drops the last run's direction and script, so that they are set afresh for
    // this one.
    hb_buffer_clear_contents(buffer.get());
    // The whole line is the context, so that letters join across a run's ends.
    hb_buffer_add_utf32(buffer.get(), reinterpret_cast<const std::uint32_t*>(line.data()),
                        static_cast<int>(line.size()), static_cast<unsigned>(r.start),
                        static_cast<int>(r.length));
    // Set before the guess, which fills in just what is still unset; odd levels run right to left.
    hb_buffer_set_direction(buffer.get(), r.level % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_guess_segment_properties(buffer.get());
    hb_shape(font, buffer.get(), nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer.get(), &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer.get(), &count);
    // Right-to-left runs come out in visual order, left to right, as the rest.
    for (unsigned g = 0; g < count; ++g) {
      // Positions are in 64ths of a pixel. The offset shifts this glyph alone, as for an accent
      // over its letter, while the advance moves the pen for those after it.
      shaped.glyphs.push_back(
          Glyph{info[g].codepoint, pen + pos[g].x_offset / 64.0, pos[g].y_offset / 64.0});
      pen += pos[g].x_advance / 64.0;
    }
  }
  // The sum of the advances, not the extent of the ink, which may reach a little past it.
  shaped.width = pen;
  return shaped;
}

}  // namespace veldan
