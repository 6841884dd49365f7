#include "core/stereo/hidden_row.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/stereo_reference.h"

namespace veldan {
namespace {

using Bytes = std::vector<std::uint8_t>;

HiddenRowSettings Settings(Symmetry symmetry, int rs = 4, int pw = 4, double zScale = 1.0,
                           HideType hide = HideType::kNormal) {
  HiddenRowSettings s;
  s.symmetry = symmetry;
  s.repeatScale = static_cast<std::int16_t>(rs);
  s.patternWidth = static_cast<std::int16_t>(pw);
  s.zScale = zScale;
  s.hideType = hide;
  return s;
}

Bytes DepthOneAt(int width, int x, int x2 = -1) {
  Bytes depth(static_cast<std::size_t>(width), 0);
  depth[static_cast<std::size_t>(x)] = 1;
  if (x2 >= 0) depth[static_cast<std::size_t>(x2)] = 1;
  return depth;
}

struct RowCase {
  std::string name;
  Bytes depth;
  Bytes pattern;
  HiddenRowSettings settings;
  Bytes expected;
};

TEST(HiddenRow, SmallRowsGiveTheDocumentedPixels) {
  const Bytes flat(12, 0);
  const Bytes pattern{0, 1, 2, 3};
  const Bytes flatRow{2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1};
  const std::vector<RowCase> cases = {
      {"flat LTR", flat, pattern, Settings(Symmetry::kLtr), flatRow},
      {"flat RTL", flat, pattern, Settings(Symmetry::kRtl), flatRow},
      {"flat SYMM", flat, pattern, Settings(Symmetry::kSymm), flatRow},
      // Pixel 5 links to 8 instead of 9; 9 keeps its colour 1 and passes it to 13.
      {"depth 1 at 5, LTR",
       DepthOneAt(12, 5),
       pattern,
       Settings(Symmetry::kLtr),
       {2, 3, 0, 1, 2, 3, 1, 1, 2, 3, 1, 1}},
      {"depth 1 at 5, RTL",
       DepthOneAt(12, 5),
       pattern,
       Settings(Symmetry::kRtl),
       {1, 3, 0, 1, 1, 3, 0, 1, 2, 3, 0, 1}},
      {"depth 1 at 5, SYMM",
       DepthOneAt(12, 5),
       pattern,
       Settings(Symmetry::kSymm),
       {1, 3, 0, 1, 1, 3, 0, 1, 2, 3, 0, 1}},
      // zScale 0: every separation is rs whatever the depths.
      {"zScale 0", Bytes{9, 200, 255, 7, 1, 0, 30, 31, 4, 4, 4, 99}, pattern,
       Settings(Symmetry::kLtr, 4, 4, 0.0), flatRow},
      // INVERT lengthens the separation to 5. A lone pixel's link is overwritten by
      // its right neighbour's, so the two pixels 5 and 6 are raised: 5 passes its
      // colour 1 to 10, which passes it on to 14.
      {"depth 1 at 5 and 6, LTR INVERT",
       DepthOneAt(12, 5, 6),
       pattern,
       Settings(Symmetry::kLtr, 4, 4, 1.0, HideType::kInvert),
       {2, 3, 0, 1, 2, 3, 0, 1, 1, 3, 0, 1}},
      // RTL: 6 passes its colour 2 to 1, which passes it on to -3.
      {"depth 1 at 5 and 6, RTL INVERT",
       DepthOneAt(12, 5, 6),
       pattern,
       Settings(Symmetry::kRtl, 4, 4, 1.0, HideType::kInvert),
       {2, 3, 0, 2, 2, 3, 0, 1, 2, 3, 0, 1}},
  };
  for (const RowCase& c : cases) {
    HiddenRow row = ComputeHiddenRow(c.depth, c.pattern, c.settings);
    EXPECT_EQ(row.pixels, c.expected) << c.name;
  }
}

TEST(HiddenRow, FillStepsThroughThePatternAndTruncatesTowardZero) {
  // pw 6, rs 4: x = -4 .. 3 take pattern entries 0, 2, 3, 1, 2, 3, 1, 2. (SYMM
  // INVERT on a narrow row reads all of them: its loops reach past the edges.)
  auto work = std::make_unique<HiddenRowWork>();
  StartHiddenRun(Settings(Symmetry::kSymm, 4, 6, 1.0, HideType::kInvert), 4, *work);
  const Bytes pattern{10, 11, 12, 13, 14, 15};
  FillPatternRow(pattern, *work);
  const std::vector<int> expected{10, 12, 13, 11, 12, 13, 11, 12};
  for (int x = -4; x <= 3; ++x) {
    EXPECT_EQ(work->Color(x), expected[static_cast<std::size_t>(x + 4)]) << "x = " << x;
  }
}

TEST(HiddenRow, ShiftsRoundHalfToEven) {
  struct Case {
    int depth;
    double zScale;
    HideType hide;
    int shift;
  };
  const std::vector<Case> cases = {
      {5, 0.5, HideType::kNormal, 2},     {7, 0.5, HideType::kNormal, 4},
      {3, 0.5, HideType::kNormal, 2},     {1, 0.5, HideType::kNormal, 0},
      {5, 0.5, HideType::kInvert, -2},    {7, 0.5, HideType::kInvert, -4},
      {255, 2.0, HideType::kNormal, 510}, {255, 2.0, HideType::kInvert, -510},
      {200, 0.0, HideType::kNormal, 0},   {100, 1.234, HideType::kNormal, 123},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DepthShift(c.depth, c.zScale, c.hide), c.shift) << c.depth << " x " << c.zScale;
  }
  // The run's shift row takes the same values from its table.
  auto work = std::make_unique<HiddenRowWork>();
  StartHiddenRun(Settings(Symmetry::kLtr, 4, 4, 0.5), 3, *work);
  ComputeShifts(Bytes{5, 7, 9}, *work);
  EXPECT_EQ(work->Shift(0), 2);
  EXPECT_EQ(work->Shift(1), 4);
  EXPECT_EQ(work->Shift(2), 4);
}

TEST(HiddenRow, OddRepeatCutsWindowsThirtyApart) {
  // rs 31: halfRepeat 15, so a flat LTR row is the RTL row moved by 30, not 31.
  Bytes pattern(31);
  for (int i = 0; i < 31; ++i) pattern[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  const Bytes flat(100, 0);
  HiddenRow ltr = ComputeHiddenRow(flat, pattern, Settings(Symmetry::kLtr, 31, 31));
  HiddenRow rtl = ComputeHiddenRow(flat, pattern, Settings(Symmetry::kRtl, 31, 31));
  for (int x = 0; x < 100; ++x) {
    EXPECT_EQ(ltr.pixels[static_cast<std::size_t>(x)], (x + 15) % 31) << x;
    EXPECT_EQ(rtl.pixels[static_cast<std::size_t>(x)], ((x - 15) % 31 + 31) % 31) << x;
  }
  EXPECT_NE(ltr.pixels, rtl.pixels);
}

TEST(HiddenRow, SymmInvertHalvesAnOddCentreShiftTowardZero) {
  // Shift -3 at the centre: h = -1 (toward zero), so the rightward loop starts at
  // 5 and the leftward one at 7. Rounding downward (h = -2) would also link 4
  // rightward and 8 leftward, and end with 0 at x = 8.
  const Bytes depth{0, 0, 0, 0, 2, 0, 3, 0, 0, 2, 0, 0};
  const Bytes pattern{0, 1, 2, 3};
  const HiddenRowSettings settings = Settings(Symmetry::kSymm, 4, 4, 1.0, HideType::kInvert);
  EXPECT_EQ(ComputeHiddenRow(depth, pattern, settings).pixels,
            (Bytes{2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 2}));
}

// Settings the program's editors allow, on rows of any width up to 2048.
HiddenRowSettings RandomAllowedSettings(std::mt19937& rng, int& width) {
  std::uniform_int_distribution<int> pick(0, 2);
  HiddenRowSettings s;
  s.symmetry = static_cast<Symmetry>(pick(rng));
  s.hideType = pick(rng) == 0 ? HideType::kInvert : HideType::kNormal;
  s.patternWidth = static_cast<std::int16_t>(std::uniform_int_distribution<int>(30, 511)(rng));
  s.repeatScale =
      static_cast<std::int16_t>(std::uniform_int_distribution<int>(30, s.patternWidth)(rng));
  // Exact halves and quarters as well as arbitrary reals.
  s.zScale = pick(rng) == 0 ? std::uniform_int_distribution<int>(0, 8)(rng) / 4.0
                            : std::uniform_real_distribution<double>(0.0, 2.0)(rng);
  width = std::uniform_int_distribution<int>(1, 2048)(rng);
  if (width % 4 == 0) width += (width == 2048) ? -1 : 1;
  return s;
}

Bytes RandomBytes(std::mt19937& rng, std::size_t n, int maxValue = 255) {
  Bytes bytes(n);
  std::uniform_int_distribution<int> value(0, maxValue);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(value(rng));
  return bytes;
}

// Depth rows with plateaus and steps, as real depth maps have, plus noise.
Bytes RandomDepthRow(std::mt19937& rng, int width) {
  Bytes depth(static_cast<std::size_t>(width));
  std::uniform_int_distribution<int> value(0, 255);
  std::uniform_int_distribution<int> run(1, 200);
  for (int x = 0; x < width;) {
    const int v = value(rng);
    for (int n = run(rng); n > 0 && x < width; --n, ++x) depth[static_cast<std::size_t>(x)] = v;
  }
  if (value(rng) < 128) {
    for (int i = 0; i < width / 10; ++i) {
      depth[static_cast<std::size_t>(value(rng) * width / 256)] =
          static_cast<std::uint8_t>(value(rng));
    }
  }
  return depth;
}

TEST(HiddenRow, MatchesAPlainImplementationOnRandomRowsAndAllowedSettings) {
  std::mt19937 rng(20240611);
  auto work = std::make_unique<HiddenRowWork>();
  for (int i = 0; i < 600; ++i) {
    int width = 0;
    const HiddenRowSettings settings = RandomAllowedSettings(rng, width);
    const Bytes depth = RandomDepthRow(rng, width);
    const Bytes pattern = RandomBytes(rng, 2048);
    const Bytes expected = test::ReferenceHiddenRow(depth, pattern, settings);

    // The split steps on one run's work, as the generation run uses them, with
    // the pattern and depth row passing through one buffer.
    StartHiddenRun(settings, width, *work);
    Bytes buffer = pattern;
    FillPatternRow(buffer, *work);
    std::copy(depth.begin(), depth.end(), buffer.begin());
    ComputeShifts(std::span(buffer).first(static_cast<std::size_t>(width)), *work);
    LinkAndCut(*work, buffer);
    ASSERT_EQ(Bytes(buffer.begin(), buffer.begin() + width), expected)
        << "case " << i << " width " << width << " rs " << settings.repeatScale << " pw "
        << settings.patternWidth << " z " << settings.zScale << " sym "
        << static_cast<int>(settings.symmetry) << " hide " << static_cast<int>(settings.hideType);
  }
}

TEST(HiddenRow, StaysInsideItsRowsAndMatchesThePlainImplementationBeyondTheLimits) {
  // Settings no editor allows but a hostile pattern header or a wide pattern can
  // bring: repeats of 0, negative, beyond 511 and 1023, negative pattern widths,
  // huge zScale. Links beyond the stored row are dropped, nothing else changes.
  std::mt19937 rng(77);
  const std::vector<int> repeats{0,   -1,   -30,  -32768, 1,    2,    300,  511,  512,
                                 700, 1023, 1024, 1500,   2048, 2049, 5000, 32767};
  const std::vector<int> patternWidths{0, -5, -32768, 1, 30, 511, 2048, 5000, 32767};
  const std::vector<double> zScales{0.0, 2.0, 3.7, 40.0, 255.5, -2.0, 1e9};
  std::uniform_int_distribution<int> pick(0, 1 << 20);
  for (int i = 0; i < 500; ++i) {
    HiddenRowSettings s;
    s.symmetry = static_cast<Symmetry>(pick(rng) % 3);
    s.hideType = pick(rng) % 2 ? HideType::kInvert : HideType::kNormal;
    s.repeatScale = static_cast<std::int16_t>(repeats[pick(rng) % repeats.size()]);
    s.patternWidth = static_cast<std::int16_t>(patternWidths[pick(rng) % patternWidths.size()]);
    s.zScale = zScales[pick(rng) % zScales.size()];
    const int widths[] = {1, 2, 3, 7, 101, 509, 1023, 2047, 2048};
    const int width = widths[pick(rng) % 9];
    const Bytes depth = RandomBytes(rng, static_cast<std::size_t>(width));
    const Bytes pattern = RandomBytes(rng, 2048);
    HiddenRow row = ComputeHiddenRow(depth, pattern, s);
    ASSERT_EQ(row.pixels, test::ReferenceHiddenRow(depth, pattern, s))
        << "case " << i << " width " << width << " rs " << s.repeatScale << " pw " << s.patternWidth
        << " z " << s.zScale << " sym " << static_cast<int>(s.symmetry) << " hide "
        << static_cast<int>(s.hideType);
  }
}

TEST(HiddenRow, RepeatOfZeroTakesPatternEntryZeroEverywhere) {
  const Bytes depth{0, 10, 255, 3, 3, 3, 0};
  const Bytes pattern{42, 1, 2, 3};
  for (Symmetry symmetry : {Symmetry::kLtr, Symmetry::kSymm, Symmetry::kRtl}) {
    HiddenRow row = ComputeHiddenRow(depth, pattern, Settings(symmetry, 0, 0));
    EXPECT_EQ(row.pixels, Bytes(7, 42));
  }
}

TEST(HiddenRow, RowsWiderThanTheRowBufferAreCutTo2048) {
  const Bytes depth(3000, 0);
  const Bytes pattern{0, 1, 2, 3};
  HiddenRow row = ComputeHiddenRow(depth, pattern, Settings(Symmetry::kLtr));
  EXPECT_EQ(row.pixels.size(), 2048u);
  EXPECT_EQ(row.pixels[2047], (2047 + 2) % 4);
}

}  // namespace
}  // namespace veldan
