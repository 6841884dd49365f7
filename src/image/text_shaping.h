#pragma once
// Text made into glyphs for --text: UTF-8 decoded, cut into lines, and each line shaped
// by HarfBuzz in visual order, its runs of one direction found by FriBidi.
#include <string>
#include <vector>

struct hb_font_t;

namespace veldan {

// The code points of `utf8`; TextError (text_depth.h) for bytes that are not UTF-8.
std::u32string Decode(const std::string& utf8);

// The lines of `text`, split at newlines and at the two characters \n.
std::vector<std::u32string> Lines(const std::u32string& text);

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
ShapedLine Shape(const std::u32string& line, hb_font_t* font);

}  // namespace veldan
