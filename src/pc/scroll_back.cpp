/*
 * Clamps a paging step to the rows still kept, and reports whether the view moved.
 */
#include "pc/scroll_back.h"

#include <algorithm>

namespace veldan {

bool ScrollBack::Move(const TextScreen& screen, int rows) {
  const int wanted = std::clamp(rowsBack_ + rows, 0, screen.HistoryRows());
  if (wanted == rowsBack_) return false;
  rowsBack_ = wanted;
  return true;
}

}  // namespace veldan
