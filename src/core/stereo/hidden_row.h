#pragma once
// The stereogram row algorithm: one depth row and one pattern row in, one row of
// the hidden image out. Pure: no I/O, no graphics.
//
// A run prepares its working rows once (StartHiddenRun), then for every row fills
// the extended row from the pattern (FillPatternRow), turns the depths into shifts
// (ComputeShifts) and links and cuts the output window (LinkAndCut). The split lets
// the run read the pattern row and the depth row through the same buffer.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace veldan {

enum class Symmetry { kLtr, kSymm, kRtl };
enum class HideType { kNormal, kInvert };

struct HiddenRowSettings {
  double zScale = 1.0;
  std::int16_t repeatScale = 0;
  std::int16_t patternWidth = 0;
  Symmetry symmetry = Symmetry::kSymm;
  HideType hideType = HideType::kNormal;
};

// The widest row the algorithm takes (the size of the program's row buffer).
inline constexpr int kMaxHiddenRowWidth = 2048;

// The working rows of a run, kept for its length (the shift table depends only
// on the settings, so it is made once per run).
struct HiddenRowWork {
  static constexpr int kFirst = -511;
  static constexpr int kLast = 2558;
  static constexpr int kSize = kLast - kFirst + 1;
  // Entry i holds position i + kFirst of the extended row.
  std::array<std::int16_t, kSize> colorRow{};
  std::array<std::int16_t, kSize> shiftRow{};
  int centerX = 0;
  int halfRepeat = 0;

  // Made by StartHiddenRun.
  HiddenRowSettings settings;
  int width = 0;                               // picture width W, 0..kMaxHiddenRowWidth
  std::array<std::int16_t, 256> shiftTable{};  // signed shift of every depth value
  // The pattern entry of every stored position: the fill needs no division per row.
  std::array<std::uint16_t, kSize> fillIndex{};
  int fillFirst = 0;  // stored positions the fill sets
  int fillLast = -1;
  int maxFillIndex = 0;        // the highest pattern entry the fill uses
  int fillPeriod = 0;          // > 0: the fill repeats every fillPeriod positions...
  bool fillJoined = false;     // ...across 0 too (otherwise on each side of 0)
  bool linksChecked = false;   // some link may leave the stored row or the picture
  bool windowChecked = false;  // the output window may read beyond the stored row
  // The pattern row of the current row, kept only while windowChecked: positions
  // beyond the stored row hold their pattern colour.
  std::vector<std::uint8_t> patternCopy;

  std::int16_t& Color(int x) { return colorRow[static_cast<std::size_t>(x - kFirst)]; }
  const std::int16_t& Color(int x) const { return colorRow[static_cast<std::size_t>(x - kFirst)]; }
  std::int16_t& Shift(int x) { return shiftRow[static_cast<std::size_t>(x - kFirst)]; }
};

// The order in which the hidden row's pixels are produced: x from ascendingFrom up
// to W - 1, then x from descendingFrom down to 0 (none when descendingFrom is -1).
struct ProductionOrder {
  int ascendingFrom = 0;
  int descendingFrom = -1;
  bool operator==(const ProductionOrder&) const = default;
};

// Shift of a depth value: depth x zScale rounded to the nearest, a half to even;
// negated for INVERT. Bounded to the 16-bit range.
std::int16_t DepthShift(int depth, double zScale, HideType hideType);

// Prepares `work` for a run of rows `width` pixels wide (bounded to
// 0..kMaxHiddenRowWidth) with `settings`.
void StartHiddenRun(const HiddenRowSettings& settings, int width, HiddenRowWork& work);

// Step 1: fills the extended row from the pattern row (only its entries
// 0..repeatScale - 1 are used; entries past the end of `patternRow` read as 0).
void FillPatternRow(std::span<const std::uint8_t> patternRow, HiddenRowWork& work);

// Step 2: the shift of every pixel of the depth row (its first W bytes).
void ComputeShifts(std::span<const std::uint8_t> depthRow, HiddenRowWork& work);

// Steps 3 and 4: links the pixels and cuts the output window into the first W
// bytes of `hiddenRow`. Returns the order in which they were produced.
ProductionOrder LinkAndCut(HiddenRowWork& work, std::span<std::uint8_t> hiddenRow);

// All three steps on a prepared run.
ProductionOrder ComputeHiddenRow(std::span<const std::uint8_t> depthRow,
                                 std::span<const std::uint8_t> patternRow, HiddenRowWork& work,
                                 std::span<std::uint8_t> hiddenRow);

struct HiddenRow {
  std::vector<std::uint8_t> pixels;  // W = the depth row's length (at most 2048)
  ProductionOrder order;
};

// The whole algorithm as one pure function of the two rows and the settings.
HiddenRow ComputeHiddenRow(std::span<const std::uint8_t> depthRow,
                           std::span<const std::uint8_t> patternRow,
                           const HiddenRowSettings& settings);

}  // namespace veldan
