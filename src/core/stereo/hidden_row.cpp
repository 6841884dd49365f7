#include "core/stereo/hidden_row.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numeric>

#include "core/stereo/row_links.h"

namespace veldan {
namespace {

constexpr int kFirst = HiddenRowWork::kFirst;
constexpr int kLast = HiddenRowWork::kLast;

bool Stored(int x) {
  return x >= kFirst && x <= kLast;
}

std::size_t At(int x) {
  return static_cast<std::size_t>(x - kFirst);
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

// A stretch of positions first..last; empty when last < first.
struct Stretch {
  int first = 0;
  int last = -1;
};

// +1 when the table gives every depth itself, -1 when it gives it negated, else 0.
int ShiftSignOf(const std::array<std::int16_t, 256>& table) {
  bool same = true;
  bool negated = true;
  for (int depth = 0; depth < 256; ++depth) {
    same = same && table[static_cast<std::size_t>(depth)] == depth;
    negated = negated && table[static_cast<std::size_t>(depth)] == -depth;
  }
  return same ? 1 : negated ? -1 : 0;
}

// Every position a link may read from. Under SYMM with negative shifts the loops
// start beyond the centre and can reach past the picture's edges.
Stretch LinkSources(const HiddenRowSettings& settings, int w, int centerX,
                    const DepthShifts& shifts) {
  Stretch sources{0, w - 1};
  if (settings.symmetry == Symmetry::kSymm && w > 0) {
    const int hMin = shifts.min / 2;
    sources.first = std::min(0, centerX + hMin);
    sources.last = std::max(w - 1, centerX - hMin);
  }
  return sources;
}

// The fill covers every position that is read: the link sources and the output
// window. The rest of -rs .. W - 1 + rs is only ever written by links.
Stretch FillStretch(const HiddenRowSettings& settings, int w, int halfRepeat, Stretch sources) {
  if (settings.repeatScale <= 0) return Stretch{kFirst, kLast};
  int windowFirst = -halfRepeat;
  int windowLast = w - 1 + halfRepeat;
  if (settings.symmetry == Symmetry::kLtr) windowFirst = halfRepeat;
  if (settings.symmetry == Symmetry::kRtl) windowLast = w - 1 - halfRepeat;
  return Stretch{std::max(kFirst, std::min(windowFirst, sources.first)),
                 std::min(kLast, std::max(windowLast, sources.last))};
}

// How the fill repeats: pattern entry (pw + pw x / rs) mod rs comes back after P
// positions when pw P / rs is a whole multiple of rs, P = rs^2 / gcd(pw, rs^2), on
// either side of 0 (the quotient truncates toward zero). When rs divides pw every
// quotient is whole and the two sides join into one periodic row. A period too long
// for the stored row is 0: the fill is then gathered in full.
struct FillRepeat {
  int period = 0;
  bool joined = false;
};

FillRepeat FillRepeatOf(int rs, int pw) {
  if (rs <= 0) return FillRepeat{1, true};  // every position takes pattern entry 0
  const std::int64_t square = std::int64_t{rs} * rs;
  const std::int64_t period = square / std::gcd(std::abs(std::int64_t{pw}), square);
  return FillRepeat{period <= HiddenRowWork::kSize ? static_cast<int>(period) : 0, pw % rs == 0};
}

// Whether every link stays inside the picture for its source and inside the
// stored row for its target, whatever the depths: then the links need no guard.
bool LinksStayInside(const HiddenRowSettings& settings, int w, Stretch sources,
                     const DepthShifts& shifts) {
  if (w == 0) return true;
  const int rs = settings.repeatScale;
  bool inside = sources.first >= 0 && sources.last <= w - 1;
  if (settings.symmetry != Symmetry::kRtl) {
    inside =
        inside && Stored(sources.first + rs - shifts.max) && Stored(sources.last + rs - shifts.min);
  }
  if (settings.symmetry != Symmetry::kLtr) {
    inside =
        inside && Stored(sources.first - rs + shifts.min) && Stored(sources.last - rs + shifts.max);
  }
  return inside;
}

// Whether the output window, half a repeat either way, may read beyond the stored row.
bool WindowLeavesStoredRow(int w, int halfRepeat) {
  const int reach = std::abs(halfRepeat);
  return w > 0 && (!Stored(-reach) || !Stored(w - 1 + reach));
}

}  // namespace

// The algorithm's steps, with access to the work's rows.
struct HiddenRowSteps {
  static std::int16_t* ColorAt(HiddenRowWork& work, int x) { return work.colorRow_.data() + At(x); }
  static std::int16_t* ShiftAt(HiddenRowWork& work, int x) { return work.shiftRow_.data() + At(x); }

  static void Start(const HiddenRowSettings& settings, int width, HiddenRowWork& work) {
    work.settings_ = settings;
    const int w = std::clamp(width, 0, kMaxHiddenRowWidth);
    work.width_ = w;
    work.centerX_ = w / 2;
    work.halfRepeat_ = settings.repeatScale / 2;
    const DepthShifts shifts = DepthShiftsOf(settings);
    work.shiftTable_ = shifts.table;
    work.shiftSign_ = ShiftSignOf(work.shiftTable_);
    const Stretch sources = LinkSources(settings, w, work.centerX_, shifts);
    const Stretch fill = FillStretch(settings, w, work.halfRepeat_, sources);
    work.fillFirst_ = fill.first;
    work.fillLast_ = fill.last;
    const FillRepeat repeat = FillRepeatOf(settings.repeatScale, settings.patternWidth);
    work.fillPeriod_ = repeat.period;
    work.fillJoined_ = repeat.joined;
    MakeFillIndex(work);
    work.linksMustBeGuarded_ = !LinksStayInside(settings, w, sources, shifts);
    work.windowMustBeGuarded_ = WindowLeavesStoredRow(w, work.halfRepeat_);
    if (!work.windowMustBeGuarded_) work.patternCopy_.clear();
  }

  // The pattern entry of every position the fill sets, and the highest of them.
  static void MakeFillIndex(HiddenRowWork& work) {
    const int rs = work.settings_.repeatScale;
    const int pw = work.settings_.patternWidth;
    work.maxFillIndex_ = 0;
    for (int x = work.fillFirst_; x <= work.fillLast_; ++x) {
      // A repeat of 0 or less has no period: every position takes pattern entry 0.
      const int index = rs > 0 ? FillColumn(x, pw, rs) : 0;
      work.fillIndex_[At(x)] = static_cast<std::uint16_t>(index);
      work.maxFillIndex_ = std::max(work.maxFillIndex_, index);
    }
  }

  // Positions first .. last from their fill indices.
  static void Gather(HiddenRowWork& work, std::span<const std::uint8_t> patternRow, int first,
                     int last) {
    if (last < first) return;
    std::int16_t* color = ColorAt(work, first);
    const std::uint16_t* index = work.fillIndex_.data() + At(first);
    const auto count = static_cast<std::size_t>(last - first + 1);
    if (static_cast<std::size_t>(work.maxFillIndex_) < patternRow.size()) {
      GatherPattern(patternRow.data(), index, color, count);
    } else {
      for (std::size_t i = 0; i < count; ++i) color[i] = PatternEntry(patternRow, index[i]);
    }
  }

  // A periodic stretch is gathered for one period and copied on in doubling blocks.
  static void RepeatUpward(HiddenRowWork& work, std::span<const std::uint8_t> patternRow, int first,
                           int last) {
    const int period = work.fillPeriod_;
    Gather(work, patternRow, first, std::min(last, first + period - 1));
    std::int16_t* color = ColorAt(work, first);
    const auto count = static_cast<std::size_t>(last - first + 1);
    for (auto done = std::min(count, static_cast<std::size_t>(period)); done < count;) {
      const std::size_t block = std::min(done, count - done);
      std::memcpy(color + done, color, block * sizeof(std::int16_t));
      done += block;
    }
  }

  static void RepeatDownward(HiddenRowWork& work, std::span<const std::uint8_t> patternRow,
                             int first, int last) {
    const int period = work.fillPeriod_;
    Gather(work, patternRow, std::max(first, last - period + 1), last);
    std::int16_t* top = ColorAt(work, last) + 1;
    const auto count = static_cast<std::size_t>(last - first + 1);
    for (auto done = std::min(count, static_cast<std::size_t>(period)); done < count;) {
      const std::size_t block = std::min(done, count - done);
      std::memcpy(top - done - block, top - block, block * sizeof(std::int16_t));
      done += block;
    }
  }

  static void Fill(std::span<const std::uint8_t> patternRow, HiddenRowWork& work) {
    const int first = work.fillFirst_;
    const int last = work.fillLast_;
    if (work.fillPeriod_ == 0) {
      Gather(work, patternRow, first, last);
    } else if (work.fillJoined_) {
      if (last >= first) RepeatUpward(work, patternRow, first, last);
    } else {
      // Quotients truncate toward zero, so each side of 0 repeats on its own.
      if (last >= 0) RepeatUpward(work, patternRow, std::max(first, 0), last);
      if (first < 0) RepeatDownward(work, patternRow, first, std::min(last, -1));
    }
    if (work.windowMustBeGuarded_) {
      work.patternCopy_.assign(patternRow.begin(), patternRow.end());
    }
  }

  static void Shifts(std::span<const std::uint8_t> depthRow, HiddenRowWork& work) {
    const int n = std::min(work.width_, static_cast<int>(depthRow.size()));
    std::int16_t* shift = ShiftAt(work, 0);
    const std::uint8_t* depth = depthRow.data();
    const std::int16_t* table = work.shiftTable_.data();
    int x = 0;
    if (work.shiftSign_ > 0) {
      // The usual settings: the depths widened, many to an instruction.
      for (; x < n; ++x) shift[x] = depth[x];
    } else if (work.shiftSign_ < 0) {
      for (; x < n; ++x) shift[x] = static_cast<std::int16_t>(-depth[x]);
    }
    // Four shifts go out in one store: the stores, not the table reads, limit this loop.
    for (; x + 4 <= n; x += 4) {
      const std::array<std::int16_t, 4> four{table[depth[x]], table[depth[x + 1]],
                                             table[depth[x + 2]], table[depth[x + 3]]};
      std::memcpy(shift + x, four.data(), sizeof four);
    }
    for (; x < n; ++x) shift[x] = table[depth[x]];
    // A depth row shorter than the picture: the missing depths are 0.
    for (int x = n; x < work.width_; ++x) shift[x] = work.shiftTable_[0];
  }

  // Colour of a position beyond the stored row: its pattern colour (links that
  // would reach it are dropped, so nothing else can be there).
  static std::uint8_t OutsideColor(const HiddenRowWork& work, int x) {
    const int rs = work.settings_.repeatScale;
    const int index = rs > 0 ? FillColumn(x, work.settings_.patternWidth, rs) : 0;
    return PatternEntry(work.patternCopy_, index);
  }

  static int ShiftOf(const HiddenRowWork& work, int x) {
    // Positions outside the picture have no depth: shift 0.
    return (x >= 0 && x < work.width_) ? work.Shift(x) : 0;
  }

  // The links one by one, guarding every index: sources and targets outside the
  // stored row are skipped, and pixels outside the picture have shift 0.
  static void LinkGuarded(HiddenRowWork& work) {
    const int rs = work.settings_.repeatScale;
    const int w = work.width_;
    auto linkRight = [&](int x) {
      if (!Stored(x)) return;
      const int target = x + rs - ShiftOf(work, x);
      if (Stored(target)) *ColorAt(work, target) = work.Color(x);
    };
    auto linkLeft = [&](int x) {
      if (!Stored(x)) return;
      const int target = x - rs + ShiftOf(work, x);
      if (Stored(target)) *ColorAt(work, target) = work.Color(x);
    };
    // Under SYMM the loops may start beyond the stored row.
    LinkInOrder(
        work.settings_.symmetry, w, ShiftAt(work, 0),
        [&](int from, int to) {
          for (int x = std::max(from, kFirst); x < to; ++x) linkRight(x);
        },
        [&](int from) {
          for (int x = std::min(from, kLast); x >= 0; --x) linkLeft(x);
        });
  }

  static void LinkFast(HiddenRowWork& work) {
    const int rs = work.settings_.repeatScale;
    const int w = work.width_;
    std::int16_t* color = ColorAt(work, 0);
    const std::int16_t* shift = ShiftAt(work, 0);
    LinkInOrder(
        work.settings_.symmetry, w, shift,
        [&](int from, int to) { LinkRightInside(color, shift, rs, from, to); },
        [&](int from) { LinkLeftInside(color, shift, rs, from); });
  }

  // hidden[x] := colorRow[x + offset] for x in [from, to).
  static void Cut(const HiddenRowWork& work, int from, int to, int offset, std::uint8_t* hidden) {
    if (!work.windowMustBeGuarded_) {
      CutWindow(work.colorRow_.data() + At(0), from, to, offset, hidden);
      return;
    }
    for (int x = from; x < to; ++x) {
      const int at = x + offset;
      hidden[x] = Stored(at) ? static_cast<std::uint8_t>(work.Color(at)) : OutsideColor(work, at);
    }
  }

  static void LinkAndCut(HiddenRowWork& work, std::span<std::uint8_t> hiddenRow) {
    const int w = work.width_;
    if (w == 0) return;
    if (work.linksMustBeGuarded_) {
      LinkGuarded(work);
    } else {
      LinkFast(work);
    }

    std::array<std::uint8_t, kMaxHiddenRowWidth> spare;
    const bool direct = hiddenRow.size() >= static_cast<std::size_t>(w);
    std::uint8_t* hidden = direct ? hiddenRow.data() : spare.data();
    CutInOrder(work.settings_.symmetry, w, work.halfRepeat_,
               [&](int from, int to, int offset) { Cut(work, from, to, offset, hidden); });
    if (!direct) std::memcpy(hiddenRow.data(), spare.data(), hiddenRow.size());
  }
};

std::size_t HiddenRowWork::PatternEntriesRead() const {
  int entries = maxFillIndex_ + 1;
  if (windowMustBeGuarded_) entries = std::max<int>(entries, settings_.repeatScale);
  return static_cast<std::size_t>(std::clamp(entries, 1, kMaxHiddenRowWidth));
}

std::int16_t DepthShift(int depth, double zScale, HideType hideType) {
  double s = std::nearbyint(depth * zScale);  // the default rounding mode: half to even
  if (std::isnan(s)) s = 0.0;
  s = std::clamp(s, -32767.0, 32767.0);
  auto shift = static_cast<std::int16_t>(s);
  return hideType == HideType::kInvert ? static_cast<std::int16_t>(-shift) : shift;
}

void StartHiddenRun(const HiddenRowSettings& settings, int width, HiddenRowWork& work) {
  HiddenRowSteps::Start(settings, width, work);
}

void FillPatternRow(std::span<const std::uint8_t> patternRow, HiddenRowWork& work) {
  HiddenRowSteps::Fill(patternRow, work);
}

void ComputeShifts(std::span<const std::uint8_t> depthRow, HiddenRowWork& work) {
  HiddenRowSteps::Shifts(depthRow, work);
}

void LinkAndCut(HiddenRowWork& work, std::span<std::uint8_t> hiddenRow) {
  HiddenRowSteps::LinkAndCut(work, hiddenRow);
}

void ComputeHiddenRow(std::span<const std::uint8_t> depthRow,
                      std::span<const std::uint8_t> patternRow, HiddenRowWork& work,
                      std::span<std::uint8_t> hiddenRow) {
  FillPatternRow(patternRow, work);
  ComputeShifts(depthRow, work);
  LinkAndCut(work, hiddenRow);
}

HiddenRow ComputeHiddenRow(std::span<const std::uint8_t> depthRow,
                           std::span<const std::uint8_t> patternRow,
                           const HiddenRowSettings& settings) {
  auto work = std::make_unique<HiddenRowWork>();
  StartHiddenRun(settings, static_cast<int>(depthRow.size()), *work);
  HiddenRow result;
  result.pixels.resize(static_cast<std::size_t>(work->Width()));
  ComputeHiddenRow(depthRow, patternRow, *work, result.pixels);
  return result;
}

}  // namespace veldan
