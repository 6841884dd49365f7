#include "pc/text_layer.h"

#include <algorithm>

namespace veldan {

TextLayer::Box TextLayer::BoxOf(const TextEntry& entry) {
  const auto width = entry.charSize * static_cast<std::int64_t>(entry.text.size());
  return Box{entry.left, entry.top, entry.left + width - 1, entry.top + entry.charSize - 1};
}

TextLayer::Box TextLayer::ShownBoxOf(const TextEntry& entry) {
  Box box = BoxOf(entry);
  box.y0 += entry.cutTop;
  box.y1 -= entry.cutBottom;
  return box;
}

bool TextLayer::Cut(TextEntry& entry, const Box& drawn) {
  const Box shown = ShownBoxOf(entry);
  if (drawn.x0 > shown.x0 || drawn.x1 < shown.x1) return false;
  const bool fromTop = drawn.y0 <= shown.y0;
  const bool fromBottom = drawn.y1 >= shown.y1;
  if (fromTop == fromBottom) return false;  // all of it, or rows in its middle
  if (fromTop) {
    entry.cutTop += drawn.y1 + 1 - shown.y0;
  } else {
    entry.cutBottom += shown.y1 - (drawn.y0 - 1);
  }
  return true;
}

void TextLayer::Record(TextEntry entry) {
  if (entry.text.empty() || entry.charSize <= 0) return;
  // The last text drawn again, as a screen redrawn in a loop does: nothing changes.
  if (!entries_.empty() && entries_.back() == entry) return;
  const Box box = BoxOf(entry);
  DrawnOver(box.x0, box.y0, box.x1, box.y1);
  if (entries_.empty()) {
    bounds_ = box;
  } else {
    bounds_ = Box{std::min(bounds_.x0, box.x0), std::min(bounds_.y0, box.y0),
                  std::max(bounds_.x1, box.x1), std::max(bounds_.y1, box.y1)};
  }
  entries_.push_back(std::move(entry));
  any_ = true;
}

void TextLayer::Clear() {
  entries_.clear();
  any_ = false;
  bounds_ = Box{0, 0, -1, -1};
}

void TextLayer::Drop(const Box& drawn, bool filled) {
  std::erase_if(entries_, [&](TextEntry& entry) {
    return ShownBoxOf(entry).Meets(drawn) && !(filled && Cut(entry, drawn));
  });
  if (entries_.empty()) Clear();
  // The bounds stay as wide as they were otherwise: a looser test, never a wrong one.
}

}  // namespace veldan
