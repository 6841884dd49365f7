#pragma once
// The stereogram row algorithm: one depth row and one pattern row in, one row of
// the hidden image out. Pure: no I/O, no graphics.
//
// A run prepares its working rows once (StartHiddenRun), then for every row fills
// the extended row from the pattern (FillPatternRow), turns the depths into shifts
// (ComputeShifts) and links and cuts the output window (LinkAndCut). The split lets
// the run read the pattern row and the depth row through the same buffer.
#include <array>
#include <cstddef>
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
// on the settings, so it is made once per run). Only the steps below change it;
// the run and the tests look at it through the accessors.
class HiddenRowWork {
 public:
  static constexpr int kFirst = -511;
  static constexpr int kLast = 2558;
  static constexpr int kSize = kLast - kFirst + 1;

  const HiddenRowSettings& Settings() const { return settings_; }
  int Width() const { return width_; }            // picture width W, 0..kMaxHiddenRowWidth
  int CenterX() const { return centerX_; }        // W / 2
  int HalfRepeat() const { return halfRepeat_; }  // repeatScale / 2, toward zero
  // Position x of the extended row and of the shift row, x in kFirst..kLast.
  std::int16_t Color(int x) const { return colorRow_[Entry(x)]; }
  std::int16_t Shift(int x) const { return shiftRow_[Entry(x)]; }
  // How many leading entries of a pattern row the fill may read (the guarded
  // window's colours beyond the stored row included), at most the row buffer's.
  std::size_t PatternEntriesRead() const;

 private:
  // The steps of hidden_row.cpp, the only code that changes the work.
  friend struct HiddenRowSteps;

  static std::size_t Entry(int x) { return static_cast<std::size_t>(x - kFirst); }

  // Entry i holds position i + kFirst of the extended row.
  std::array<std::int16_t, kSize> colorRow_{};
  std::array<std::int16_t, kSize> shiftRow_{};

  // Made by StartHiddenRun.
  HiddenRowSettings settings_;
  int width_ = 0;
  int centerX_ = 0;
  int halfRepeat_ = 0;
  std::array<std::int16_t, 256> shiftTable_{};  // signed shift of every depth value
  // +1 when every shift is its depth (zScale 1, NORMAL), -1 when it is the depth
  // negated (zScale 1, INVERT), 0 otherwise: the shifts are then the depths widened.
  int shiftSign_ = 0;
  // The pattern entry of every stored position: the fill needs no division per row.
  std::array<std::uint16_t, kSize> fillIndex_{};
  int fillFirst_ = 0;  // stored positions the fill sets
  int fillLast_ = -1;
  int maxFillIndex_ = 0;     // the highest pattern entry the fill uses
  int fillPeriod_ = 0;       // > 0: the fill repeats every fillPeriod_ positions...
  bool fillJoined_ = false;  // ...across 0 too (otherwise on each side of 0)
  // Whether some link may leave the stored row or the picture, and whether the output
  // window may read beyond the stored row: each then goes the guarded way.
  bool linksMustBeGuarded_ = false;
  bool windowMustBeGuarded_ = false;
  // The pattern row of the current row, kept only while the window must be
  // guarded: positions beyond the stored row hold their pattern colour.
  std::vector<std::uint8_t> patternCopy_;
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
// bytes of `hiddenRow` (each pixel is written once, so the order in which they
// are produced leaves no trace).
void LinkAndCut(HiddenRowWork& work, std::span<std::uint8_t> hiddenRow);

// All three steps on a prepared run.
void ComputeHiddenRow(std::span<const std::uint8_t> depthRow,
                      std::span<const std::uint8_t> patternRow, HiddenRowWork& work,
                      std::span<std::uint8_t> hiddenRow);

struct HiddenRow {
  std::vector<std::uint8_t> pixels;  // W = the depth row's length (at most 2048)
};

// The whole algorithm as one pure function of the two rows and the settings.
HiddenRow ComputeHiddenRow(std::span<const std::uint8_t> depthRow,
                           std::span<const std::uint8_t> patternRow,
                           const HiddenRowSettings& settings);

}  // namespace veldan
