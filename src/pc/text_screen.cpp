/*
 * Keeps the text screen as one row-by-row array of cells with a cursor, and turns a stream of
 * bytes into changes to both. Write feeds Put, which obeys a control code or stores a glyph. A
 * line feed on the bottom row leads to Scroll, which moves the top row into a bounded history.
 * ViewBack joins that history and the live cells into a separate screen.
 */
#include "pc/text_screen.h"

#include <algorithm>

namespace veldan {

void TextScreen::Clear() {
  cells_.fill(TextCell{' ', attr_});
  column_ = 0;
  row_ = 0;
  ++version_;
}

void TextScreen::SetForeground(int color) {
  // The masks keep the background nibble: attribute 0x1F with colour 4 becomes 0x14.
  attr_ = static_cast<std::uint8_t>((attr_ & 0xF0) | (color & 0x0F));
}

void TextScreen::MoveCursor(int column, int row) {
  column_ = std::clamp(column, 0, kColumns - 1);
  row_ = std::clamp(row, 0, kRows - 1);
  ++version_;
}

void TextScreen::Write(std::string_view text) {
  for (char c : text) Put(static_cast<std::uint8_t>(c));
}

void TextScreen::NewLine() {
  column_ = 0;
  LineFeed();
}

void TextScreen::Put(std::uint8_t ch) {
  ++version_;
  switch (ch) {
    case '\r':
      column_ = 0;
      return;
    case '\n':
      LineFeed();
      return;
    case '\b':
      if (column_ > 0) --column_;
      return;
    case '\a':
      return;
    default:
      break;
  }
  cells_[row_ * kColumns + column_] = TextCell{ch, attr_};
  // The wrap happens at once, so 80 glyphs followed by LF leave an empty row.
  if (++column_ == kColumns) {
    column_ = 0;
    LineFeed();
  }
}

void TextScreen::LineFeed() {
  if (row_ == kRows - 1) {
    Scroll();
  } else {
    ++row_;
  }
}

void TextScreen::Scroll() {
  // The row that leaves the top is kept, so a long listing can be read back.
  Row gone;
  std::copy(cells_.begin(), cells_.begin() + kColumns, gone.begin());
  history_.push_back(gone);
  if (history_.size() > static_cast<std::size_t>(kHistoryRows)) history_.pop_front();
  std::copy(cells_.begin() + kColumns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kColumns, cells_.end(), TextCell{' ', attr_});
}

TextScreen TextScreen::ViewBack(int rowsBack) const {
  const int back = std::clamp(rowsBack, 0, HistoryRows());
  TextScreen view;
  view.attr_ = attr_;
  for (int row = 0; row < kRows; ++row) {
    const int source = row - back;  // negative rows come from the history
    auto target = view.cells_.begin() + row * kColumns;
    if (source >= 0) {
      auto from = cells_.begin() + source * kColumns;
      std::copy(from, from + kColumns, target);
    } else {
      // With 30 rows kept and `source` -3, the unsigned sum wraps round to index 27.
      const Row& kept = history_[history_.size() + static_cast<std::size_t>(source)];
      std::copy(kept.begin(), kept.end(), target);
    }
  }
  view.version_ = version_;
  return view;
}

std::string TextScreen::RowText(int row) const {
  std::string line;
  line.reserve(kColumns);
  for (int c = 0; c < kColumns; ++c) line.push_back(static_cast<char>(Cell(c, row).ch));
  // On a blank row the search gives npos, and npos + 1 is 0, so everything is erased.
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

std::string TextScreen::ToString() const {
  std::string all;
  for (int r = 0; r < kRows; ++r) {
    all += RowText(r);
    all += '\n';
  }
  return all;
}

}  // namespace veldan
