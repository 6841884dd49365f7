/*
 * Builds a bitmap font of 256 glyphs, 8 by 8 pixels each, while the program is compiled, and hands
 * out one glyph at a time by its character code. The glyphs come from two sources: drawings in
 * text form, which FromArt packs into eight row bytes, and a table of line arms, from which
 * DrawBox computes the box-drawing characters. BuildFont merges both into one table, and Glyph8x8
 * gives read access to it. In both sources a row is one byte whose highest bit is the leftmost
 * pixel, so the two kinds of glyph can stand side by side. No work is left for run time beyond one
 * table lookup.
 */
#include "pc/font8x8.h"

#include <array>
#include <string_view>

namespace veldan {
namespace {

using GlyphRows = std::array<std::uint8_t, 8>;

// Never defined as constexpr: reaching it while the font is built at compile time
// is a compile error, which is how a badly drawn glyph is caught.
void GlyphArtMustBe8RowsOf8Pixels() {}

// Eight rows of eight characters, '#' for a lit pixel and '.' for a dark one.
consteval GlyphRows FromArt(std::string_view art) {
  // The adjacent string literals of a drawing are joined into one, and the view leaves out the
  // terminating zero, so eight rows of eight give exactly 64. A forgotten row gives 56 and stops
  // the build here, before the indexing below could run past the end of the art.
  if (art.size() != 64) GlyphArtMustBe8RowsOf8Pixels();
  // The braces clear all eight bytes. A constant evaluation may not read or return bytes that were
  // never set.
  GlyphRows rows{};
  // The art has no separators between rows, so the place of a pixel follows from counting alone:
  // character 10 is row 1, column 2. Two lines of wrong lengths that still add up to 64, say 7 and
  // 9, would pass the size check and shift the pixels between them, so keep each line at eight
  // characters.
  for (std::size_t row = 0; row < 8; ++row) {
    std::uint8_t bits = 0;
    for (std::size_t column = 0; column < 8; ++column) {
      const char pixel = art[row * 8 + column];
      // Any other character, such as a blank or a letter O typed for a dot, stops the build
      // instead of being taken silently for a dark pixel.
      if (pixel != '#' && pixel != '.') GlyphArtMustBe8RowsOf8Pixels();
      // Column 0 sets the top bit and column 7 the lowest. The row "...#...." becomes 0x80 >> 3 =
      // 0x10, and ".#####.." becomes 0x40 + 0x20 + 0x10 + 0x08 + 0x04 = 0x7C. The cast is needed
      // because the OR is worked out as an int, which does not go back into a byte without a
      // conversion.
      if (pixel == '#') bits = static_cast<std::uint8_t>(bits | (0x80u >> column));
    }
    // Rows are stored from top to bottom, so index 0 is the top line of the character cell.
    rows[row] = bits;
  }
  return rows;
}

// One drawn glyph together with the character code it belongs to. Since the code travels with the
// drawing, the order of the entries in the table below does not matter and gaps between codes are
// allowed, unlike in the box table, where the position of an entry decides its code.
struct GlyphArt {
  std::uint8_t code;
  GlyphRows rows;
};

// Capitals and digits stand on rows 0..6 in columns 1..5; row 7 is left for the
// descenders and as the gap to the next text line, column 7 as the gap to the
// next character.
constexpr GlyphArt kPrintable[] = {
    {'!', FromArt("...#...."
                  "...#...."
                  "...#...."
                  "...#...."
                  "...#...."
                  "........"
                  "...#...."
                  "........")},
    {'"', FromArt("..#.#..."
                  "..#.#..."
                  "..#.#..."
                  "........"
                  "........"
                  "........"
                  "........"
                  "........")},
    {'#', FromArt("..#.#..."
                  "..#.#..."
                  ".#####.."
                  "..#.#..."
                  ".#####.."
                  "..#.#..."
                  "..#.#..."
                  "........")},
    {'$', FromArt("...#...."
                  "..####.."
                  ".#.#...."
                  "..###..."
                  "...#.#.."
                  ".####..."
                  "...#...."
                  "........")},
    {'%', FromArt(".##....."
                  ".##..#.."
                  "....#..."
                  "...#...."
                  "..#....."
                  ".#..##.."
                  "....##.."
                  "........")},
    {'&', FromArt("..##...."
                  ".#..#..."
                  ".#.#...."
                  "..#....."
                  ".#.#.#.."
                  ".#..#..."
                  "..##.#.."
                  "........")},
    {'\'', FromArt("...#...."
                   "...#...."
                   "..#....."
                   "........"
                   "........"
                   "........"
                   "........"
                   "........")},
    {'(', FromArt("....#..."
                  "...#...."
                  "..#....."
                  "..#....."
                  "..#....."
                  "...#...."
                  "....#..."
                  "........")},
    {')', FromArt("..#....."
                  "...#...."
                  "....#..."
                  "....#..."
                  "....#..."
                  "...#...."
                  "..#....."
                  "........")},
    {'*', FromArt("........"
                  "...#...."
                  ".#.#.#.."
                  "..###..."
                  ".#.#.#.."
                  "...#...."
                  "........"
                  "........")},
    {'+', FromArt("........"
                  "...#...."
                  "...#...."
                  ".#####.."
                  "...#...."
                  "...#...."
                  "........"
                  "........")},
    {',', FromArt("........"
                  "........"
                  "........"
                  "........"
                  "........"
                  "..##...."
                  "...#...."
                  "..#.....")},
    {'-', FromArt("........"
                  "........"
                  "........"
                  ".#####.."
                  "........"
                  "........"
                  "........"
                  "........")},
    {'.', FromArt("........"
                  "........"
                  "........"
                  "........"
                  "........"
                  "..##...."
                  "..##...."
                  "........")},
    {'/', FromArt("........"
                  ".....#.."
                  "....#..."
                  "...#...."
                  "..#....."
                  ".#......"
                  "........"
                  "........")},
    {'0', FromArt("..###..."
                  ".#...#.."
                  ".#..##.."
                  ".#.#.#.."
                  ".##..#.."
                  ".#...#.."
                  "..###..."
                  "........")},
    {'1', FromArt("...#...."
                  "..##...."
                  "...#...."
                  "...#...."
                  "...#...."
                  "...#...."
                  "..###..."
                  "........")},
    {'2', FromArt("..###..."
                  ".#...#.."
                  ".....#.."
                  "....#..."
                  "...#...."
                  "..#....."
                  ".#####.."
                  "........")},
    {'3', FromArt(".#####.."
                  "....#..."
                  "...#...."
                  "....#..."
                  ".....#.."
                  ".#...#.."
                  "..###..."
                  "........")},
    {'4', FromArt("....#..."
                  "...##..."
                  "..#.#..."
                  ".#..#..."
                  ".#####.."
                  "....#..."
                  "....#..."
                  "........")},
    {'5', FromArt(".#####.."
                  ".#......"
                  ".####..."
                  ".....#.."
                  ".....#.."
                  ".#...#.."
                  "..###..."
                  "........")},
    {'6', FromArt("...##..."
                  "..#....."
                  ".#......"
                  ".####..."
                  ".#...#.."
                  ".#...#.."
                  "..###..."
                  "........")},
    {'7', FromArt(".#####.."
                  ".....#.."
                  "....#..."
                  "...#...."
                  "..#....."
                  "..#....."
                  "..#....."
                  "........")},
    {'8', FromArt("..###..."
                  ".#...#.."
                  ".#...#.."
                  "..###..."
                  ".#...#.."
                  ".#...#.."
                  "..###..."
                  "........")},
    {'9', FromArt("..###..."
                  ".#...#.."
                  ".#...#.."
                  "..####.."
                  ".....#.."
                  "....#..."
                  "..##...."
                  "........")},
    {':', FromArt("........"
                  "..##...."
                  "..##...."
                  "........"
                  "..##...."
                  "..##...."
                  "........"
                  "........")},
    {';', FromArt("........"
                  "..##...."
                  "..##...."
                  "........"
                  "..##...."
                  "...#...."
                  "..#....."
                  "........")},
    {'<', FromArt("....#..."
                  "...#...."
                  "..#....."
                  ".#......"
                  "..#....."
                  "...#...."
                  "....#..."
                  "........")},
    {'=', FromArt("........"
                  "........"
                  ".#####.."
                  "........"
                  ".#####.."
                  "........"
                  "........"
                  "........")},
    {'>', FromArt(".#......"
                  "..#....."
                  "...#...."
                  "....#..."
                  "...#...."
                  "..#....."
                  ".#......"
                  "........")},
    {'?', FromArt("..###..."
                  ".#...#.."
                  ".....#.."
                  "....#..."
                  "...#...."
                  "........"
                  "...#...."
                  "........")},
    {'@', FromArt("..###..."
                  ".#...#.."
                  ".#.###.."
                  ".#.#.#.."
                  ".#.##..."
                  ".#......"
                  "..####.."
                  "........")},
    {'A', FromArt("...#...."
                  "..#.#..."
                  ".#...#.."
                  ".#...#.."
                  ".#####.."
                  ".#...#.."
                  ".#...#.."
                  "........")},
    {'B', FromArt(".####..."
                  ".#...#.."
                  ".#...#.."
                  ".####..."
                  ".#...#.."
                  ".#...#.."
                  ".####..."
                  "........")},
    {'C', FromArt("..###..."
                  ".#...#.."
                  ".#......"
                  ".#......"
                  ".#......"
                  ".#...#.."
                  "..###..."
                  "........")},
    {'D', FromArt(".###...."
                  ".#..#..."
                  ".#...#.."
                  ".#...#.."
                  ".#...#.."
                  ".#..#..."
                  ".###...."
                  "........")},
    {'E', FromArt(".#####.."
                  ".#......"
                  ".#......"
                  ".####..."
                  ".#......"
                  ".#......"
                  ".#####.."
                  "........")},
    {'F', FromArt(".#####.."
                  ".#......"
                  ".#......"
                  ".####..."
                  ".#......"
                  ".#......"
                  ".#......"
                  "........")},
    {'G', FromArt("..###..."
                  ".#...#.."
                  ".#......"
                  ".#.###.."
                  ".#...#.."
                  ".#...#.."
                  "..####.."
                  "........")},
    {'H', FromArt(".#...#.."
                  ".#...#.."
                  ".#...#.."
                  ".#####.."
                  ".#...#.."
                  ".#...#.."
                  ".#...#.."
                  "........")},
    {'I', FromArt("..###..."
                  "...#...."
                  "...#...."
                  "...#...."
                  "...#...."
                  "...#...."
                  "..###..."
                  "........")},
    {'J', FromArt("...###.."
                  "....#..."
                  "....#..."
                  "....#..."
                  "....#..."
                  ".#..#..."
                  "..##...."
                  "........")},
    {'K', FromArt(".#...#.."
                  ".#..#..."
                  ".#.#...."
                  ".##....."
                  ".#.#...."
                  ".#..#..."
                  ".#...#.."
                  "........")},
    {'L', FromArt(".#......"
                  ".#......"
                  ".#......"
                  ".#......"
                  ".#......"
                  ".#......"
                  ".#####.."
                  "........")},
    {'M', FromArt(".#...#.."
                  ".##.##.."
                  ".#.#.#.."
                  ".#.#.#.."
                  ".#...#.."
                  ".#...#.."
                  ".#...#.."
                  "........")},
    {'N', FromArt(".#...#.."
                  ".#...#.."
                  ".##..#.."
                  ".#.#.#.."
                  ".#..##.."
                  ".#...#.."
                  ".#...#.."
                  "........")},
    {'O', FromArt("..###..."
                  ".#...#.."
                  ".#...#.."
                  ".#...#.."
                  ".#...#.."
                  ".#...#.."
                  "..###..."
                  "........")},
    {'P', FromArt(".####..."
                  ".#...#.."
                  ".#...#.."
                  ".####..."
                  ".#......"
                  ".#......"
                  ".#......"
                  "........")},
    {'Q', FromArt("..###..."
                  ".#...#.."
                  ".#...#.."
                  ".#...#.."
                  ".#.#.#.."
                  ".#..#..."
                  "..##.#.."
                  "........")},
    {'R', FromArt(".####..."
                  ".#...#.."
                  ".#...#.."
                  ".####..."
                  ".#.#...."
                  ".#..#..."
                  ".#...#.."
                  "........")},
    {'S', FromArt("..####.."
                  ".#......"
                  ".#......"
                  "..###..."
                  ".....#.."
                  ".....#.."
                  ".####..."
                  "........")},
    {'T', FromArt(".#####.."
                  "...#...."
                  "...#...."
                  "...#...."
                  "...#...."
                  "...#...."
                  "...#...."
                  "........")},
    {'U', FromArt(".#...#.."
                  ".#...#.."
                  ".#...#.."
                  ".#...#.."
                  ".#...#.."
                  ".#...#.."
                  "..###..."
                  "........")},
    {'V', FromArt(".#...#.."
                  ".#...#.."
                  ".#...#.."
                  ".#...#.."
                  ".#...#.."
                  "..#.#..."
                  "...#...."
                  "........")},
    {'W', FromArt(".#...#.."
                  ".#...#.."
                  ".#...#.."
                  ".#.#.#.."
                  ".#.#.#.."
                  ".#.#.#.."
                  "..#.#..."
                  "........")},
    {'X', FromArt(".#...#.."
                  ".#...#.."
                  "..#.#..."
                  "...#...."
                  "..#.#..."
                  ".#...#.."
                  ".#...#.."
                  "........")},
    {'Y', FromArt(".#...#.."
                  ".#...#.."
                  "..#.#..."
                  "...#...."
                  "...#...."
                  "...#...."
                  "...#...."
                  "........")},
    {'Z', FromArt(".#####.."
                  ".....#.."
                  "....#..."
                  "...#...."
                  "..#....."
                  ".#......"
                  ".#####.."
                  "........")},
    {'[', FromArt("..###..."
                  "..#....."
                  "..#....."
                  "..#....."
                  "..#....."
                  "..#....."
                  "..###..."
                  "........")},
    {'\\', FromArt("........"
                   ".#......"
                   "..#....."
                   "...#...."
                   "....#..."
                   ".....#.."
                   "........"
                   "........")},
    {']', FromArt("..###..."
                  "....#..."
                  "....#..."
                  "....#..."
                  "....#..."
                  "....#..."
                  "..###..."
                  "........")},
    {'^', FromArt("...#...."
                  "..#.#..."
                  ".#...#.."
                  "........"
                  "........"
                  "........"
                  "........"
                  "........")},
    // Full width, so that a run of underscores makes one line.
    {'_', FromArt("........"
                  "........"
                  "........"
                  "........"
                  "........"
                  "........"
                  "........"
                  "########")},
    {'`', FromArt("..#....."
                  "...#...."
                  "........"
                  "........"
                  "........"
                  "........"
                  "........"
                  "........")},
    {'a', FromArt("........"
                  "........"
                  "..###..."
                  ".....#.."
                  "..####.."
                  ".#...#.."
                  "..####.."
                  "........")},
    {'b', FromArt(".#......"
                  ".#......"
                  ".####..."
                  ".#...#.."
                  ".#...#.."
                  ".#...#.."
                  ".####..."
                  "........")},
    {'c', FromArt("........"
                  "........"
                  "..####.."
                  ".#......"
                  ".#......"
                  ".#......"
                  "..####.."
                  "........")},
    {'d', FromArt(".....#.."
                  ".....#.."
                  "..####.."
                  ".#...#.."
                  ".#...#.."
                  ".#...#.."
                  "..####.."
                  "........")},
    {'e', FromArt("........"
                  "........"
                  "..###..."
                  ".#...#.."
                  ".#####.."
                  ".#......"
                  "..####.."
                  "........")},
    {'f', FromArt("...##..."
                  "..#..#.."
                  "..#....."
                  ".####..."
                  "..#....."
                  "..#....."
                  "..#....."
                  "........")},
    {'g', FromArt("........"
                  "........"
                  "..####.."
                  ".#...#.."
                  ".#...#.."
                  "..####.."
                  ".....#.."
                  ".####...")},
    {'h', FromArt(".#......"
                  ".#......"
                  ".####..."
                  ".#...#.."
                  ".#...#.."
                  ".#...#.."
                  ".#...#.."
                  "........")},
    {'i', FromArt("...#...."
                  "........"
                  "..##...."
                  "...#...."
                  "...#...."
                  "...#...."
                  "..###..."
                  "........")},
    {'j', FromArt("....#..."
                  "........"
                  "...##..."
                  "....#..."
                  "....#..."
                  "....#..."
                  ".#..#..."
                  "..##....")},
    {'k', FromArt(".#......"
                  ".#......"
                  ".#..#..."
                  ".#.#...."
                  ".##....."
                  ".#.#...."
                  ".#..#..."
                  "........")},
    {'l', FromArt("..##...."
                  "...#...."
                  "...#...."
                  "...#...."
                  "...#...."
                  "...#...."
                  "..###..."
                  "........")},
    {'m', FromArt("........"
                  "........"
                  ".##.#..."
                  ".#.#.#.."
                  ".#.#.#.."
                  ".#.#.#.."
                  ".#...#.."
                  "........")},
    {'n', FromArt("........"
                  "........"
                  ".####..."
                  ".#...#.."
                  ".#...#.."
                  ".#...#.."
                  ".#...#.."
                  "........")},
    {'o', FromArt("........"
                  "........"
                  "..###..."
                  ".#...#.."
                  ".#...#.."
                  ".#...#.."
                  "..###..."
                  "........")},
    {'p', FromArt("........"
                  "........"
                  ".####..."
                  ".#...#.."
                  ".#...#.."
                  ".####..."
                  ".#......"
                  ".#......")},
    {'q', FromArt("........"
                  "........"
                  "..####.."
                  ".#...#.."
                  ".#...#.."
                  "..####.."
                  ".....#.."
                  ".....#..")},
    {'r', FromArt("........"
                  "........"
                  ".#.##..."
                  ".##..#.."
                  ".#......"
                  ".#......"
                  ".#......"
                  "........")},
    {'s', FromArt("........"
                  "........"
                  "..####.."
                  ".#......"
                  "..###..."
                  ".....#.."
                  ".####..."
                  "........")},
    {'t', FromArt("..#....."
                  "..#....."
                  ".####..."
                  "..#....."
                  "..#....."
                  "..#..#.."
                  "...##..."
                  "........")},
    {'u', FromArt("........"
                  "........"
                  ".#...#.."
                  ".#...#.."
                  ".#...#.."
                  ".#..##.."
                  "..##.#.."
                  "........")},
    {'v', FromArt("........"
                  "........"
                  ".#...#.."
                  ".#...#.."
                  ".#...#.."
                  "..#.#..."
                  "...#...."
                  "........")},
    {'w', FromArt("........"
                  "........"
                  ".#...#.."
                  ".#...#.."
                  ".#.#.#.."
                  ".#.#.#.."
                  "..#.#..."
                  "........")},
    {'x', FromArt("........"
                  "........"
                  ".#...#.."
                  "..#.#..."
                  "...#...."
                  "..#.#..."
                  ".#...#.."
                  "........")},
    {'y', FromArt("........"
                  "........"
                  ".#...#.."
                  ".#...#.."
                  ".#...#.."
                  "..####.."
                  ".....#.."
                  ".####...")},
    {'z', FromArt("........"
                  "........"
                  ".#####.."
                  "....#..."
                  "...#...."
                  "..#....."
                  ".#####.."
                  "........")},
    {'{', FromArt("....##.."
                  "...#...."
                  "...#...."
                  ".##....."
                  "...#...."
                  "...#...."
                  "....##.."
                  "........")},
    {'|', FromArt("...#...."
                  "...#...."
                  "...#...."
                  "...#...."
                  "...#...."
                  "...#...."
                  "...#...."
                  "........")},
    {'}', FromArt(".##....."
                  "...#...."
                  "...#...."
                  "....##.."
                  "...#...."
                  "...#...."
                  ".##....."
                  "........")},
    {'~', FromArt("........"
                  "........"
                  "........"
                  "..##..#."
                  ".#..##.."
                  "........"
                  "........"
                  "........")},
    // Shades, blocks and the small square of the PC code page.
    {176, FromArt("#...#..."
                  "..#...#."
                  "#...#..."
                  "..#...#."
                  "#...#..."
                  "..#...#."
                  "#...#..."
                  "..#...#.")},
    {177, FromArt("#.#.#.#."
                  ".#.#.#.#"
                  "#.#.#.#."
                  ".#.#.#.#"
                  "#.#.#.#."
                  ".#.#.#.#"
                  "#.#.#.#."
                  ".#.#.#.#")},
    {178, FromArt(".###.###"
                  "##.###.#"
                  ".###.###"
                  "##.###.#"
                  ".###.###"
                  "##.###.#"
                  ".###.###"
                  "##.###.#")},
    {219, FromArt("########"
                  "########"
                  "########"
                  "########"
                  "########"
                  "########"
                  "########"
                  "########")},
    {220, FromArt("........"
                  "........"
                  "........"
                  "........"
                  "########"
                  "########"
                  "########"
                  "########")},
    {221, FromArt("####...."
                  "####...."
                  "####...."
                  "####...."
                  "####...."
                  "####...."
                  "####...."
                  "####....")},
    {222, FromArt("....####"
                  "....####"
                  "....####"
                  "....####"
                  "....####"
                  "....####"
                  "....####"
                  "....####")},
    {223, FromArt("########"
                  "########"
                  "########"
                  "########"
                  "........"
                  "........"
                  "........"
                  "........")},
    {254, FromArt("........"
                  "........"
                  "..####.."
                  "..####.."
                  "..####.."
                  "..####.."
                  "........"
                  "........")},
};

// Box drawing, codes 179..218: each glyph is the set of arms that leave the
// centre (up, down, left, right), each none, single or double.
enum Arm : std::uint8_t { kNone = 0, kSingle = 1, kDouble = 2 };
// The four arms of one box character. The table below fills this by position, so the order up,
// down, left, right is part of its meaning: swapping two fields here would turn or mirror the
// characters without any compile error, as all four have the same type.
struct BoxArms {
  Arm up, down, left, right;
};
// The place in this table decides the code: entry i becomes character 179 + i, and the numbers at
// the line ends are there for the reader alone. An entry added or removed in the middle would move
// all later characters by one, and a forty-first entry would land on 219 and replace the full
// block drawn above. No entry mixes single and double on the same axis, for example single up with
// double down, and DrawBox relies on this for clean joints.
constexpr BoxArms kBoxArms[] = {
    {kSingle, kSingle, kNone, kNone},      // 179
    {kSingle, kSingle, kSingle, kNone},    // 180
    {kSingle, kSingle, kDouble, kNone},    // 181
    {kDouble, kDouble, kSingle, kNone},    // 182
    {kNone, kDouble, kSingle, kNone},      // 183
    {kNone, kSingle, kDouble, kNone},      // 184
    {kDouble, kDouble, kDouble, kNone},    // 185
    {kDouble, kDouble, kNone, kNone},      // 186
    {kNone, kDouble, kDouble, kNone},      // 187
    {kDouble, kNone, kDouble, kNone},      // 188
    {kDouble, kNone, kSingle, kNone},      // 189
    {kSingle, kNone, kDouble, kNone},      // 190
    {kNone, kSingle, kSingle, kNone},      // 191
    {kSingle, kNone, kNone, kSingle},      // 192
    {kSingle, kNone, kSingle, kSingle},    // 193
    {kNone, kSingle, kSingle, kSingle},    // 194
    {kSingle, kSingle, kNone, kSingle},    // 195
    {kNone, kNone, kSingle, kSingle},      // 196
    {kSingle, kSingle, kSingle, kSingle},  // 197
    {kSingle, kSingle, kNone, kDouble},    // 198
    {kDouble, kDouble, kNone, kSingle},    // 199
    {kDouble, kNone, kNone, kDouble},      // 200
    {kNone, kDouble, kNone, kDouble},      // 201
    {kDouble, kNone, kDouble, kDouble},    // 202
    {kNone, kDouble, kDouble, kDouble},    // 203
    {kDouble, kDouble, kNone, kDouble},    // 204
    {kNone, kNone, kDouble, kDouble},      // 205
    {kDouble, kDouble, kDouble, kDouble},  // 206
    {kSingle, kNone, kDouble, kDouble},    // 207
    {kDouble, kNone, kSingle, kSingle},    // 208
    {kNone, kSingle, kDouble, kDouble},    // 209
    {kNone, kDouble, kSingle, kSingle},    // 210
    {kDouble, kNone, kNone, kSingle},      // 211
    {kSingle, kNone, kNone, kDouble},      // 212
    {kNone, kSingle, kNone, kDouble},      // 213
    {kNone, kDouble, kNone, kSingle},      // 214
    {kDouble, kDouble, kSingle, kSingle},  // 215
    {kSingle, kSingle, kDouble, kDouble},  // 216
    {kSingle, kNone, kSingle, kNone},      // 217
    {kNone, kSingle, kNone, kSingle},      // 218
};
// The code of the first entry in the arm table. It has to change together with the start of that
// table, as BuildFont adds the index of an entry to it.
constexpr int kFirstBoxCode = 179;

// Single lines run along row and column 3. A double arm is drawn as the outline
// of a band three pixels wide (rows or columns 2..4), so that double lines turn
// corners and meet each other the way the PC's box characters do; a single line
// stops at the outer line of a double band it meets.
constexpr GlyphRows DrawBox(BoxArms arms) {
  // Double arms are first painted solid into this grid, and the outline is taken from the finished
  // shape at the end. Drawing the two lines of each arm directly would need a separate case for
  // each corner, tee and cross; joining solid bands first makes the lines open and close correctly
  // by themselves.
  bool band[8][8] = {};
  // Single lines have a grid of their own, because they must not take part in the outline: painted
  // into the band grid, they would widen it and change which of its pixels count as its edge.
  bool single[8][8] = {};
  // These four flags sum up each axis, since one arm is enough to affect how far the arms of the
  // other axis may go. "Across" means the left and right arms, "along" the up and down arms.
  const bool doubleAcross = arms.left == kDouble || arms.right == kDouble;
  const bool doubleAlong = arms.up == kDouble || arms.down == kDouble;
  const bool singleAcross = arms.left == kSingle || arms.right == kSingle;
  const bool singleAlong = arms.up == kSingle || arms.down == kSingle;
  // How far a double arm reaches into the centre: the whole centre block when a
  // double arm crosses it, else up to the single line that crosses it.
  const int alongReach = doubleAcross ? 2 : (singleAcross ? 3 : 2);
  // The same rule for the left and right arms. Code 184 has a double arm to the left and a single
  // one down, so the reach is 3 and the band covers columns 0..3 of rows 2..4. Its right edge then
  // falls on column 3, exactly where the single line goes down: the rows from 2 on are 0xF0, 0x10,
  // 0xF0, 0x10, 0x10, 0x10. With a reach of 2 the band would stick out one column past that line.
  const int acrossReach = doubleAlong ? 2 : (singleAlong ? 3 : 2);
  // Here i runs along an arm from one edge of the cell to the other, and w runs over the three
  // lines that make up the width of a band. Vertical arms use i as the row, horizontal arms use it
  // as the column, which is why the two indexes change places below.
  for (int i = 0; i < 8; ++i) {
    for (int w = 2; w <= 4; ++w) {
      // The centre line is 3, so the mirror image of a start at r is an end at 6 - r. With a reach
      // of 2 the upper arm covers rows 0..4 and the lower arm rows 2..7, so both fill the whole
      // centre block. With a reach of 3 they cover rows 0..3 and 3..7, which still share row 3, so
      // a straight double line has no gap where a single line crosses it.
      if (arms.up == kDouble && i <= 6 - alongReach) band[i][w] = true;
      if (arms.down == kDouble && i >= alongReach) band[i][w] = true;
      // Row and column are swapped against the two lines above, and the reach of the horizontal
      // arms is used. For code 187, with double arms to the left and down, this fills columns 0..4
      // of rows 2..4, and the lower arm fills rows 2..7 of columns 2..4: together a solid corner
      // ready to be outlined.
      if (arms.left == kDouble && i <= 6 - acrossReach) band[w][i] = true;
      if (arms.right == kDouble && i >= acrossReach) band[w][i] = true;
    }
    // Both halves of a line include position 3, so opposite arms join and corners close. Code 191,
    // left and down, gives 0xF0 in row 3 and 0x10 in rows 4..7. Each arm also runs out to the edge
    // of the cell, at 0 or 7, where it meets the line of the neighbouring character.
    if (arms.up == kSingle && i <= 3) single[i][3] = true;
    if (arms.down == kSingle && i >= 3) single[i][3] = true;
    if (arms.left == kSingle && i <= 3) single[3][i] = true;
    if (arms.right == kSingle && i >= 3) single[3][i] = true;
  }
  // Beyond the cell a band goes on, so its cut ends are not outlined.
  const auto inBand = [&band](int row, int column, bool self) {
    // Outside the cell the answer is that of the pixel being tested, as if the band ran on into
    // the next character. For code 186 the pixel in row 0, column 3 therefore counts as inside and
    // stays dark, and each row is 0x28, two separate lines. A plain false here would light that
    // pixel and close both ends of the band with a bar, breaking up a long double line at each
    // character.
    if (row < 0 || row > 7 || column < 0 || column > 7) return self;
    return band[row][column];
  };
  // Starts with all pixels dark; the loop below only sets bits and never clears one.
  GlyphRows rows{};
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < 8; ++column) {
      // The grids are complete at this point and are not changed any more. The test of the
      // neighbours looks at pixels to the right and below, so it could not be merged into the loop
      // that paints the bands.
      const bool self = band[row][column];
      // Inside when all eight neighbours are band too, so inner corners stay lit.
      bool inside = self;
      // The diagonal neighbours decide the inner corners. In code 206 the pixel in row 2, column 2
      // has band above, below, left and right of it, and only its diagonal neighbour in row 1,
      // column 1 is empty. That makes it an edge pixel, so it is lit and the lines meet there; a
      // test of the four direct neighbours would leave a hole in each of the four corners. A pixel
      // outside the band starts as not inside and stays so.
      for (int dr = -1; dr <= 1; ++dr) {
        for (int dc = -1; dc <= 1; ++dc) inside = inside && inBand(row + dr, column + dc, self);
      }
      // A pixel is lit when it is on the edge of the band or on a single line, but in the interior
      // of a band both are held back. In code 182 the single line from the left runs to column 3,
      // yet column 3 lies between the two vertical lines and stays dark, so row 3 is 0xE8: columns
      // 0, 1, 2 and 4. Outside a band the inside flag is false, so single lines are drawn there
      // unchanged.
      const bool lit = (self && !inside) || (single[row][column] && !inside);
      // The same bit order as in FromArt, highest bit on the left; if one of the two changed
      // alone, box characters would come out mirrored against the letters.
      if (lit) rows[row] = static_cast<std::uint8_t>(rows[row] | (0x80u >> column));
    }
  }
  // As a full example, code 187 ends up as 0, 0, 0xF8, 0x08, 0xE8, 0x28, 0x28, 0x28: the outer
  // line turns the corner in column 4 and the inner one in column 2.
  return rows;
}

constexpr std::array<GlyphRows, 256> BuildFont() {
  // Clearing the table makes each code without a glyph a blank cell. The space, code 32, depends
  // on this, as it has no drawing of its own; the control codes 0..31, code 127, and the ranges
  // 128..175 and 224..253 are blank in the same way, as is 255.
  std::array<GlyphRows, 256> font{};
  // Each drawing goes to the slot named by its code. If a code is entered twice, the later entry
  // wins without a warning.
  for (const GlyphArt& glyph : kPrintable) font[glyph.code] = glyph.rows;
  // The box characters are written after the drawings, so on a shared code the computed glyph
  // would replace the drawn one. At present the two sets do not overlap: the drawings leave out
  // 179..218, and the 40 entries here fill exactly that range.
  for (std::size_t i = 0; i < std::size(kBoxArms); ++i) {
    font[kFirstBoxCode + i] = DrawBox(kBoxArms[i]);
  }
  return font;
}

// Being constexpr, the table is finished before the program starts, so it can be used from the
// constructors of other static objects without regard to their order. It also forces the checks in
// FromArt and the index arithmetic in BuildFont and DrawBox to be evaluated by the compiler, where
// an index out of range is an error. It takes 256 x 8 = 2048 bytes.
constexpr std::array<GlyphRows, 256> kFont = BuildFont();

}  // namespace

// Needs no range check: the code is one byte, and the table has an entry for each of its 256
// values. The span refers to the table itself and not to a copy, so it stays valid for the whole
// run and callers may keep it. Its fixed length of 8 matches the row count of GlyphRows; a
// different glyph height would have to be changed in both places.
std::span<const std::uint8_t, 8> Glyph8x8(std::uint8_t code) {
  return kFont[code];
}

}  // namespace veldan
