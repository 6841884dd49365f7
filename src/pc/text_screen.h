#pragma once
// The PC's 80x25 colour text screen, kept literally as (character, attribute) cells.
#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace veldan {

struct TextCell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;  // foreground in the low nibble, background in the high one
  bool operator==(const TextCell&) const = default;
};

class TextScreen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  // How many rows that scrolled off the top are kept for reading back.
  static constexpr int kHistoryRows = 2000;

  // Blanks every cell in the current colours and homes the cursor.
  void Clear();
  // Foreground 0..15 for the text that follows; the background stays.
  void SetForeground(int color);
  int Foreground() const { return attr_ & 0x0F; }
  // Cursor from 0-based column and row, clamped to the screen.
  void MoveCursor(int column, int row);
  int CursorColumn() const { return column_; }
  int CursorRow() const { return row_; }
  // Writes text at the cursor. CR goes to column 0, LF to the next row, BS one
  // column left (not past column 0), BEL is ignored; other codes are glyphs. The
  // cursor wraps after column 80 and the screen scrolls up after row 25.
  void Write(std::string_view text);
  void Put(std::uint8_t ch);
  void NewLine();

  const TextCell& Cell(int column, int row) const { return cells_[row * kColumns + column]; }
  // Row text with trailing blanks removed.
  std::string RowText(int row) const;
  // 25 lines of RowText joined by '\n' (each line ended by '\n').
  std::string ToString() const;
  // Rows that scrolled off the top and are still kept (at most kHistoryRows).
  int HistoryRows() const { return static_cast<int>(history_.size()); }
  // The screen as it looked `rowsBack` rows further up: the last kept rows above
  // the top of the screen. Clamped to 0..HistoryRows(); 0 is the screen itself.
  // The view keeps no history of its own and its cursor is at the top left.
  TextScreen ViewBack(int rowsBack) const;

  // Bumped by every change, so presenters can tell whether to repaint.
  std::uint64_t Version() const { return version_; }

 private:
  void LineFeed();
  void Scroll();
  using Row = std::array<TextCell, kColumns>;
  std::array<TextCell, kColumns * kRows> cells_{};
  std::deque<Row> history_;
  int column_ = 0;
  int row_ = 0;
  std::uint8_t attr_ = 0x07;
  std::uint64_t version_ = 0;
};

}  // namespace veldan
