#pragma once
// Reading back what scrolled off the top of the text screen: how far back the
// presenter shows, paged by the keys that belong to the presenter, not the program.
#include <algorithm>

#include "pc/text_screen.h"

namespace veldan {

class ScrollBack {
 public:
  // A page is one screen less a row, so each page overlaps the last by one row.
  static constexpr int kPageRows = TextScreen::kRows - 1;

  // True while an older part than the live screen is on view.
  bool Active() const { return rowsBack_ > 0; }
  int RowsBack() const { return rowsBack_; }
  // Moves `rows` further back (negative: towards the live screen), within what
  // `screen` keeps. Returns true when the view moved. Inline, so that a presenter
  // module finds it whether or not the program itself uses it.
  bool Move(const TextScreen& screen, int rows) {
    const int wanted = std::clamp(rowsBack_ + rows, 0, screen.HistoryRows());
    if (wanted == rowsBack_) return false;
    rowsBack_ = wanted;
    return true;
  }
  // Back to the live screen.
  void Leave() { rowsBack_ = 0; }
  // What is on view now.
  TextScreen View(const TextScreen& screen) const { return screen.ViewBack(rowsBack_); }

 private:
  int rowsBack_ = 0;
};

}  // namespace veldan
