/*
 * Checks the code page tables in both directions: chosen glyphs first, then the whole upper half,
 * where each code must have a glyph of its own that leads back to it.
 */
#include "platform/terminal/code_page.h"

#include <gtest/gtest.h>

#include <set>

namespace veldan {
namespace {

TEST(CodePage, KnownGlyphs) {
  const std::pair<std::uint8_t, char32_t> cases[] = {
      {'A', U'A'},       {' ', U' '},       {'~', U'~'},       {0, U' '},         {1, U'\u263A'},
      {0x1A, U'\u2192'}, {0x7F, U'\u2302'}, {0x80, U'\u00C7'}, {0x81, U'\u00FC'}, {0xB0, U'\u2591'},
      {0xB3, U'\u2502'}, {0xC4, U'\u2500'}, {0xC9, U'\u2554'}, {0xDB, U'\u2588'}, {0xE1, U'\u00DF'},
      {0xE6, U'\u00B5'}, {0xFD, U'\u00B2'}, {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'},
  };
  for (const auto& [code, glyph] : cases) {
    EXPECT_EQ(Cp437ToUnicode(code), glyph) << "code " << int(code);
  }
}

TEST(CodePage, EveryUpperCodeHasItsOwnGlyphAndTypesBack) {
  std::set<char32_t> seen;
  for (int code = 128; code < 256; ++code) {
    char32_t glyph = Cp437ToUnicode(static_cast<std::uint8_t>(code));
    // No upper code may fall back on an ASCII character.
    EXPECT_GE(glyph, 128u) << code;
    EXPECT_TRUE(seen.insert(glyph).second) << "glyph of " << code << " repeated";
    EXPECT_EQ(UnicodeToCp437(glyph), static_cast<std::uint8_t>(code));
  }
  // Below 128 the way back is the plain number, even where the way out is a picture: code 1 shows
  // as U+263A, yet character 1 comes back as 1.
  for (char32_t c = 0; c < 128; ++c) EXPECT_EQ(UnicodeToCp437(c), static_cast<std::uint8_t>(c));
  EXPECT_EQ(UnicodeToCp437(U'\u20AC'), std::nullopt);  // the euro came after the PC
}

}  // namespace
}  // namespace veldan
