#pragma once
// What every link model of the row algorithm shares: the pattern column a position
// starts with, the shifts of the depth values, the link loops and the order in which
// a row's links and its output window are taken. The program's rows (hidden_row.h)
// and the renderer's rows of any width (wide_row.h) are both made of these.
#include <array>
#include <cstdint>

#include "core/stereo/hidden_row.h"

namespace veldan {

// The pattern column of position x of the extended row before any link (repeat > 0):
// (pw + pw x / repeat) mod repeat, the quotient truncated toward zero, the remainder
// in 0..repeat - 1 even for a hostile negative pattern width.
int FillColumn(std::int64_t x, int patternWidth, int repeat);

// The shift of every depth value, and the smallest and largest of them (0 included).
struct DepthShifts {
  std::array<std::int16_t, 256> table{};
  int min = 0;
  int max = 0;
};
DepthShifts DepthShiftsOf(const HiddenRowSettings& settings);

// Rightward links of x = from .. to - 1 and leftward links of x = from down to 0,
// unguarded: the caller has proved every source inside the picture and every target
// inside the row. `color` and `shift` point at position 0.
template <typename T>
void LinkRightInside(T* color, const std::int16_t* shift, int rs, int from, int to) {
  for (int x = from; x < to; ++x) color[x + rs - shift[x]] = color[x];
}

template <typename T>
void LinkLeftInside(T* color, const std::int16_t* shift, int rs, int from) {
  for (int x = from; x >= 0; --x) color[x - rs + shift[x]] = color[x];
}

// out[x] := row[x + offset] for x in [from, to).
template <typename T, typename U>
void CutWindow(const T* row, int from, int to, int offset, U* out) {
  const T* at = row + offset;
  for (int x = from; x < to; ++x) out[x] = static_cast<U>(at[x]);
}

// The links of a row `width` pixels wide (> 0) in their order: LTR rightward from
// 0, RTL leftward from the last pixel, SYMM rightward from the centre plus half its
// shift, then leftward from the centre minus it (half of a negative odd shift goes
// toward zero). `shift` points at pixel 0's shift; right(from, to) and left(from) take
// the loops.
template <typename Right, typename Left>
void LinkInOrder(Symmetry symmetry, int width, const std::int16_t* shift, Right right, Left left) {
  const int center = width / 2;
  switch (symmetry) {
    case Symmetry::kLtr:
      right(0, width);
      break;
    case Symmetry::kRtl:
      left(width - 1);
      break;
    case Symmetry::kSymm: {
      const int h = shift[center] / 2;
      right(center + h, width);
      left(center - h);
      break;
    }
  }
}

// The output window: pixel x takes position x + half the repeat (LTR, and SYMM's
// right half) or x - half the repeat (RTL, and SYMM's left half). cut(from, to,
// offset) takes each stretch; the window changes no position, so the order is free.
template <typename Cut>
void CutInOrder(Symmetry symmetry, int width, int halfRepeat, Cut cut) {
  const int center = width / 2;
  switch (symmetry) {
    case Symmetry::kLtr:
      cut(0, width, halfRepeat);
      break;
    case Symmetry::kRtl:
      cut(0, width, -halfRepeat);
      break;
    case Symmetry::kSymm:
      cut(center, width, halfRepeat);
      cut(0, center, -halfRepeat);
      break;
  }
}

}  // namespace veldan
