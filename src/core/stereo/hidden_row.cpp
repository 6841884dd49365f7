#include "core/stereo/hidden_row.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numeric>

namespace veldan {
namespace {

constexpr int kFirst = HiddenRowWork::kFirst;
constexpr int kLast = HiddenRowWork::kLast;

bool Stored(int x) {
  return x >= kFirst && x <= kLast;
}

// Remainder in 0..m - 1 (m > 0): a hostile negative pattern width must not give a
// negative pattern index.
int NonNegativeMod(std::int64_t a, int m) {
  auto r = static_cast<int>(a % m);
  return r < 0 ? r + m : r;
}

// Pattern entry of position x, straight from the definition (rs > 0). Used once per
// run to build the fill table, and for the rare reads beyond the stored row.
int FillIndexOf(int x, int pw, int rs) {
  std::int64_t q = static_cast<std::int64_t>(pw) * x / rs;  // truncated toward zero
  return NonNegativeMod(pw + q, rs);
}

std::uint8_t PatternEntry(std::span<const std::uint8_t> row, int index) {
  return static_cast<std::size_t>(index) < row.size() ? row[static_cast<std::size_t>(index)] : 0;
}

// color[i] := pattern[index[i]]; a loop of its own, so that nothing it stores can
// be taken for the pattern's address.
[[gnu::noinline]] void GatherPattern(const std::uint8_t* pattern, const std::uint16_t* index,
                                     std::int16_t* color, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) color[i] = pattern[index[i]];
}

// Colour of a position beyond the stored row: its pattern colour (links that would
// reach it are dropped, so nothing else can be there).
std::uint8_t OutsideColor(const HiddenRowWork& work, int x) {
  const int rs = work.settings.repeatScale;
  const int index = rs > 0 ? FillIndexOf(x, work.settings.patternWidth, rs) : 0;
  return PatternEntry(work.patternCopy, index);
}

int ShiftOf(HiddenRowWork& work, int x) {
  // Positions outside the picture have no depth: shift 0.
  return (x >= 0 && x < work.width) ? work.Shift(x) : 0;
}

// The links one by one, guarding every index: sources and targets outside the
// stored row are skipped, and pixels outside the picture have shift 0.
void LinkChecked(HiddenRowWork& work) {
  const int rs = work.settings.repeatScale;
  const int w = work.width;
  auto linkRight = [&](int x) {
    if (!Stored(x)) return;
    const int target = x + rs - ShiftOf(work, x);
    if (Stored(target)) work.Color(target) = work.Color(x);
  };
  auto linkLeft = [&](int x) {
    if (!Stored(x)) return;
    const int target = x - rs + ShiftOf(work, x);
    if (Stored(target)) work.Color(target) = work.Color(x);
  };
  switch (work.settings.symmetry) {
    case Symmetry::kLtr:
      for (int x = 0; x < w; ++x) linkRight(x);
      break;
    case Symmetry::kRtl:
      for (int x = w - 1; x >= 0; --x) linkLeft(x);
      break;
    case Symmetry::kSymm: {
      // Half of a negative odd shift goes toward zero.
      const int h = work.Shift(work.centerX) / 2;
      for (int x = std::max(work.centerX + h, kFirst); x < w; ++x) linkRight(x);
      for (int x = std::min(work.centerX - h, kLast); x >= 0; --x) linkLeft(x);
      break;
    }
  }
}

// Rightward links of x = from .. to - 1, leftward links of x = from down to 0,
// unguarded: StartHiddenRun has proved every source inside the picture and every
// target inside the stored row. `color` and `shift` point at position 0.
void LinkRightFast(std::int16_t* color, const std::int16_t* shift, int rs, int from, int to) {
  for (int x = from; x < to; ++x) color[x + rs - shift[x]] = color[x];
}

void LinkLeftFast(std::int16_t* color, const std::int16_t* shift, int rs, int from) {
  for (int x = from; x >= 0; --x) color[x - rs + shift[x]] = color[x];
}

void LinkFast(HiddenRowWork& work) {
  const int rs = work.settings.repeatScale;
  const int w = work.width;
  std::int16_t* color = &work.Color(0);
  const std::int16_t* shift = &work.Shift(0);
  switch (work.settings.symmetry) {
    case Symmetry::kLtr:
      LinkRightFast(color, shift, rs, 0, w);
      break;
    case Symmetry::kRtl:
      LinkLeftFast(color, shift, rs, w - 1);
      break;
    case Symmetry::kSymm: {
      const int h = shift[work.centerX] / 2;
      LinkRightFast(color, shift, rs, work.centerX + h, w);
      LinkLeftFast(color, shift, rs, work.centerX - h);
      break;
    }
  }
}

// hidden[x] := colorRow[x + offset] for x in [from, to).
void Cut(const HiddenRowWork& work, int from, int to, int offset, std::uint8_t* hidden) {
  if (!work.windowChecked) {
    const std::int16_t* color = &work.Color(0) + offset;
    for (int x = from; x < to; ++x) hidden[x] = static_cast<std::uint8_t>(color[x]);
    return;
  }
  for (int x = from; x < to; ++x) {
    const int at = x + offset;
    hidden[x] = Stored(at) ? static_cast<std::uint8_t>(work.Color(at)) : OutsideColor(work, at);
  }
}

}  // namespace

std::int16_t DepthShift(int depth, double zScale, HideType hideType) {
  double s = std::nearbyint(depth * zScale);  // the default rounding mode: half to even
  if (std::isnan(s)) s = 0.0;
  s = std::clamp(s, -32767.0, 32767.0);
  auto shift = static_cast<std::int16_t>(s);
  return hideType == HideType::kInvert ? static_cast<std::int16_t>(-shift) : shift;
}

void StartHiddenRun(const HiddenRowSettings& settings, int width, HiddenRowWork& work) {
  work.settings = settings;
  const int w = std::clamp(width, 0, kMaxHiddenRowWidth);
  const int rs = settings.repeatScale;
  const int pw = settings.patternWidth;
  work.width = w;
  work.centerX = w / 2;
  work.halfRepeat = rs / 2;

  int minShift = 0;
  int maxShift = 0;
  for (int depth = 0; depth < 256; ++depth) {
    const std::int16_t shift = DepthShift(depth, settings.zScale, settings.hideType);
    work.shiftTable[static_cast<std::size_t>(depth)] = shift;
    minShift = std::min<int>(minShift, shift);
    maxShift = std::max<int>(maxShift, shift);
  }

  // Every position a link may read from. Under SYMM with negative shifts the
  // loops start beyond the centre and can reach past the picture's edges.
  int sourceFirst = 0;
  int sourceLast = w - 1;
  const bool symm = settings.symmetry == Symmetry::kSymm;
  if (symm && w > 0) {
    const int hMin = minShift / 2;
    sourceFirst = std::min(0, work.centerX + hMin);
    sourceLast = std::max(w - 1, work.centerX - hMin);
  }

  // The fill covers every position that is read: the link sources and the output
  // window. The rest of -rs .. W - 1 + rs is only ever written by links.
  if (rs > 0) {
    const int hr = work.halfRepeat;
    int windowFirst = -hr;
    int windowLast = w - 1 + hr;
    if (settings.symmetry == Symmetry::kLtr) windowFirst = hr;
    if (settings.symmetry == Symmetry::kRtl) windowLast = w - 1 - hr;
    work.fillFirst = std::max(kFirst, std::min(windowFirst, sourceFirst));
    work.fillLast = std::min(kLast, std::max(windowLast, sourceLast));
  } else {
    work.fillFirst = kFirst;
    work.fillLast = kLast;
  }
  // The fill repeats: pattern entry (pw + pw x / rs) mod rs comes back after P
  // positions when pw P / rs is a whole multiple of rs, P = rs^2 / gcd(pw, rs^2),
  // on either side of 0 (the quotient truncates toward zero). When rs divides pw
  // every quotient is whole and the two sides join into one periodic row.
  if (rs > 0) {
    const std::int64_t square = std::int64_t{rs} * rs;
    const std::int64_t period = square / std::gcd(std::abs(std::int64_t{pw}), square);
    work.fillPeriod = period <= HiddenRowWork::kSize ? static_cast<int>(period) : 0;
    work.fillJoined = pw % rs == 0;
  } else {
    work.fillPeriod = 1;  // every position takes pattern entry 0
    work.fillJoined = true;
  }
  work.maxFillIndex = 0;
  for (int x = work.fillFirst; x <= work.fillLast; ++x) {
    // A repeat of 0 or less has no period: every position takes pattern entry 0.
    const int index = rs > 0 ? FillIndexOf(x, pw, rs) : 0;
    work.fillIndex[static_cast<std::size_t>(x - kFirst)] = static_cast<std::uint16_t>(index);
    work.maxFillIndex = std::max(work.maxFillIndex, index);
  }

  const bool right = settings.symmetry != Symmetry::kRtl;
  const bool left = settings.symmetry != Symmetry::kLtr;
  bool inside = w == 0 || (sourceFirst >= 0 && sourceLast <= w - 1);
  if (w > 0 && right) {
    inside = inside && Stored(sourceFirst + rs - maxShift) && Stored(sourceLast + rs - minShift);
  }
  if (w > 0 && left) {
    inside = inside && Stored(sourceFirst - rs + minShift) && Stored(sourceLast - rs + maxShift);
  }
  work.linksChecked = !inside;

  const int reach = std::abs(work.halfRepeat);
  work.windowChecked = w > 0 && (!Stored(-reach) || !Stored(w - 1 + reach));
  if (!work.windowChecked) work.patternCopy.clear();
}

void FillPatternRow(std::span<const std::uint8_t> patternRow, HiddenRowWork& work) {
  // Positions first .. last from their fill indices.
  auto gather = [&](int first, int last) {
    if (last < first) return;
    std::int16_t* color = &work.Color(first);
    const std::uint16_t* index = work.fillIndex.data() + (first - kFirst);
    const auto count = static_cast<std::size_t>(last - first + 1);
    if (static_cast<std::size_t>(work.maxFillIndex) < patternRow.size()) {
      GatherPattern(patternRow.data(), index, color, count);
    } else {
      for (std::size_t i = 0; i < count; ++i) color[i] = PatternEntry(patternRow, index[i]);
    }
  };
  // A periodic stretch is gathered for one period and copied on in doubling blocks.
  auto repeatUpward = [&](int first, int last) {
    const int period = work.fillPeriod;
    gather(first, std::min(last, first + period - 1));
    std::int16_t* color = &work.Color(first);
    const auto count = static_cast<std::size_t>(last - first + 1);
    for (auto done = std::min(count, static_cast<std::size_t>(period)); done < count;) {
      const std::size_t block = std::min(done, count - done);
      std::memcpy(color + done, color, block * sizeof(std::int16_t));
      done += block;
    }
  };
  auto repeatDownward = [&](int first, int last) {
    const int period = work.fillPeriod;
    gather(std::max(first, last - period + 1), last);
    std::int16_t* top = &work.Color(last) + 1;
    const auto count = static_cast<std::size_t>(last - first + 1);
    for (auto done = std::min(count, static_cast<std::size_t>(period)); done < count;) {
      const std::size_t block = std::min(done, count - done);
      std::memcpy(top - done - block, top - block, block * sizeof(std::int16_t));
      done += block;
    }
  };

  const int first = work.fillFirst;
  const int last = work.fillLast;
  if (work.fillPeriod == 0) {
    gather(first, last);
  } else if (work.fillJoined) {
    if (last >= first) repeatUpward(first, last);
  } else {
    // Quotients truncate toward zero, so each side of 0 repeats on its own.
    if (last >= 0) repeatUpward(std::max(first, 0), last);
    if (first < 0) repeatDownward(first, std::min(last, -1));
  }
  if (work.windowChecked) work.patternCopy.assign(patternRow.begin(), patternRow.end());
}

void ComputeShifts(std::span<const std::uint8_t> depthRow, HiddenRowWork& work) {
  const int n = std::min(work.width, static_cast<int>(depthRow.size()));
  std::int16_t* shift = &work.Shift(0);
  const std::uint8_t* depth = depthRow.data();
  const std::int16_t* table = work.shiftTable.data();
  // Four shifts go out in one store: the stores, not the table reads, limit this loop.
  int x = 0;
  for (; x + 4 <= n; x += 4) {
    const std::array<std::int16_t, 4> four{table[depth[x]], table[depth[x + 1]],
                                           table[depth[x + 2]], table[depth[x + 3]]};
    std::memcpy(shift + x, four.data(), sizeof four);
  }
  for (; x < n; ++x) shift[x] = table[depth[x]];
  // A depth row shorter than the picture: the missing depths are 0.
  for (int x = n; x < work.width; ++x) shift[x] = work.shiftTable[0];
}

ProductionOrder LinkAndCut(HiddenRowWork& work, std::span<std::uint8_t> hiddenRow) {
  const int w = work.width;
  if (w == 0) return ProductionOrder{};
  if (work.linksChecked) {
    LinkChecked(work);
  } else {
    LinkFast(work);
  }

  std::array<std::uint8_t, kMaxHiddenRowWidth> spare;
  const bool direct = hiddenRow.size() >= static_cast<std::size_t>(w);
  std::uint8_t* hidden = direct ? hiddenRow.data() : spare.data();
  const int hr = work.halfRepeat;
  ProductionOrder order;
  switch (work.settings.symmetry) {
    case Symmetry::kLtr:
      Cut(work, 0, w, hr, hidden);
      break;
    case Symmetry::kRtl:
      Cut(work, 0, w, -hr, hidden);
      break;
    case Symmetry::kSymm:
      // The window does not change the extended row, so the two halves can be
      // cut in either order; the order reported is the one the pixels come in.
      Cut(work, work.centerX, w, hr, hidden);
      Cut(work, 0, work.centerX, -hr, hidden);
      order = ProductionOrder{work.centerX, work.centerX - 1};
      break;
  }
  if (!direct) std::memcpy(hiddenRow.data(), spare.data(), hiddenRow.size());
  return order;
}

ProductionOrder ComputeHiddenRow(std::span<const std::uint8_t> depthRow,
                                 std::span<const std::uint8_t> patternRow, HiddenRowWork& work,
                                 std::span<std::uint8_t> hiddenRow) {
  FillPatternRow(patternRow, work);
  ComputeShifts(depthRow, work);
  return LinkAndCut(work, hiddenRow);
}

HiddenRow ComputeHiddenRow(std::span<const std::uint8_t> depthRow,
                           std::span<const std::uint8_t> patternRow,
                           const HiddenRowSettings& settings) {
  auto work = std::make_unique<HiddenRowWork>();
  StartHiddenRun(settings, static_cast<int>(depthRow.size()), *work);
  HiddenRow result;
  result.pixels.resize(static_cast<std::size_t>(work->width));
  result.order = ComputeHiddenRow(depthRow, patternRow, *work, result.pixels);
  return result;
}

}  // namespace veldan
