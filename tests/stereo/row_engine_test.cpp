// The row engines the renderer chooses among by name: the classic links of any width
// follow the program's link model, every engine forgets the row before, and the
// choice refuses what no algorithm takes.
#include "core/stereo/row_engine.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/stereo/wide_row.h"
#include "support/stereo_reference.h"

namespace veldan::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kBlue = 0x5A;

HiddenRowSettings Settings(int repeat, Symmetry symmetry, bool invert, double zScale) {
  HiddenRowSettings s;
  s.zScale = zScale;
  s.patternWidth = static_cast<std::int16_t>(repeat + 7);
  s.repeatScale = static_cast<std::int16_t>(repeat);
  s.symmetry = symmetry;
  s.hideType = invert ? HideType::kInvert : HideType::kNormal;
  return s;
}

// A pattern row whose pixels name their columns: the index is the column's low byte;
// red and green are its low and high bytes.
Bytes NamingPattern(int width, RowPixels pixels) {
  Bytes row;
  for (int c = 0; c < width; ++c) {
    row.push_back(static_cast<std::uint8_t>(c & 0xFF));
    if (pixels == RowPixels::kRgb) {
      row.push_back(static_cast<std::uint8_t>(c >> 8));
      row.push_back(kBlue);
    }
  }
  return row;
}

Bytes RandomDepth(int width, std::mt19937& rng) {
  Bytes depth(static_cast<std::size_t>(width));
  for (std::size_t x = 0; x < depth.size(); ++x) {
    // Runs of one depth, as surfaces have, with jumps between them.
    depth[x] = x % 37 == 0 ? static_cast<std::uint8_t>(rng() % 120) : depth[x == 0 ? 0 : x - 1];
  }
  return depth;
}

// The columns the link model gives: the program's rows up to its row buffer (which
// drop the links that leave it), rows of any width beyond.
std::vector<int> ExpectedColumns(const Bytes& depth, const HiddenRowSettings& s) {
  Bytes low(static_cast<std::size_t>(s.patternWidth));
  Bytes high(low.size());
  for (std::size_t c = 0; c < low.size(); ++c) {
    low[c] = static_cast<std::uint8_t>(c & 0xFF);
    high[c] = static_cast<std::uint8_t>(c >> 8);
  }
  const bool program = depth.size() <= static_cast<std::size_t>(kMaxHiddenRowWidth);
  const Bytes lows = program ? ReferenceHiddenRow(depth, low, s) : ReferenceWideRow(depth, low, s);
  const Bytes highs =
      program ? ReferenceHiddenRow(depth, high, s) : ReferenceWideRow(depth, high, s);
  std::vector<int> columns;
  for (std::size_t x = 0; x < lows.size(); ++x) columns.push_back(lows[x] | highs[x] << 8);
  return columns;
}

struct ClassicCase {
  int width;
  int repeat;
  Symmetry symmetry;
  bool invert;
  double zScale;
};

TEST(RowEngine, ClassicRowsOfEveryWidthFollowTheLinkModel) {
  // Beside the usual settings: a repeat past 256 columns, INVERT under SYMM (links
  // from beyond the picture), and a depth of field near the whole repeat.
  const std::vector<ClassicCase> cases = {
      {333, 120, Symmetry::kSymm, false, 1.0}, {2048, 300, Symmetry::kLtr, false, 0.7},
      {1500, 64, Symmetry::kSymm, true, 1.9},  {900, 31, Symmetry::kRtl, true, 0.2},
      {2049, 100, Symmetry::kRtl, false, 1.0}, {3001, 300, Symmetry::kSymm, true, 2.0},
      {4100, 97, Symmetry::kLtr, true, 0.5},
  };
  std::mt19937 rng(7);
  for (const ClassicCase& c : cases) {
    const HiddenRowSettings s = Settings(c.repeat, c.symmetry, c.invert, c.zScale);
    const Bytes depth = RandomDepth(c.width, rng);
    const std::vector<int> want = ExpectedColumns(depth, s);
    for (const RowPixels pixels : {RowPixels::kIndices, RowPixels::kRgb}) {
      const int size = pixels == RowPixels::kRgb ? 3 : 1;
      const std::unique_ptr<RowEngine> engine = ChooseRowEngine("classic")();
      engine->Start(s, c.width, pixels);
      Bytes out(static_cast<std::size_t>(c.width * size));
      engine->Make(depth, NamingPattern(s.patternWidth, pixels), out);
      for (int x = 0; x < c.width; ++x) {
        const auto at = static_cast<std::size_t>(x * size);
        const int column = want[static_cast<std::size_t>(x)];
        ASSERT_EQ(out[at], column & 0xFF) << "width " << c.width << " x " << x << " size " << size;
        if (size == 3) {
          ASSERT_EQ(out[at + 1], column >> 8) << "width " << c.width << " x " << x;
          ASSERT_EQ(out[at + 2], kBlue) << "width " << c.width << " x " << x;
        }
      }
    }
  }
}

struct Choice {
  const char* name;
  int oversample;
};

TEST(RowEngine, EveryEngineForgetsTheRowBeforeAndThePictureBefore) {
  const std::vector<Choice> choices = {{"classic", 1}, {"classic", 3}, {"hsr", 1}};
  std::mt19937 rng(3);
  for (const Choice& choice : choices) {
    const RowEngineMaker make = ChooseRowEngine(choice.name, choice.oversample);
    for (const int width : {500, 2600}) {
      for (const RowPixels pixels : {RowPixels::kIndices, RowPixels::kRgb}) {
        const std::string what = std::string(choice.name) + " x" +
                                 std::to_string(choice.oversample) + " width " +
                                 std::to_string(width) + (pixels == RowPixels::kRgb ? " rgb" : "");
        const HiddenRowSettings s = Settings(90, Symmetry::kSymm, false, 1.0);
        const Bytes pattern = NamingPattern(s.patternWidth, pixels);
        const Bytes depth = RandomDepth(width, rng);
        const Bytes other = RandomDepth(width, rng);
        const std::size_t bytes = pattern.size() / static_cast<std::size_t>(s.patternWidth);

        const std::unique_ptr<RowEngine> fresh = make();
        fresh->Start(s, width, pixels);
        Bytes alone(static_cast<std::size_t>(width) * bytes);
        fresh->Make(depth, pattern, alone);

        // Started before for another picture, then a row before this one.
        const std::unique_ptr<RowEngine> used = make();
        used->Start(Settings(40, Symmetry::kLtr, true, 0.5), 77, RowPixels::kRgb);
        Bytes small(77 * 3);
        used->Make(Bytes(77, 30), NamingPattern(47, RowPixels::kRgb), small);
        used->Start(s, width, pixels);
        Bytes after(alone.size());
        used->Make(other, pattern, after);
        EXPECT_NE(after, alone) << what << ": the two rows differ";
        used->Make(depth, pattern, after);
        EXPECT_EQ(after, alone) << what;
      }
    }
  }
}

TEST(RowEngine, IsChosenByNameAndRefusesWhatNoAlgorithmTakes) {
  EXPECT_EQ(RowEngineNames(), (std::vector<std::string>{"classic", "hsr"}));
  const std::vector<Choice> taken = {{"classic", 1}, {"classic", 2}, {"classic", 8}, {"hsr", 1}};
  for (const Choice& c : taken) {
    EXPECT_NE(ChooseRowEngine(c.name, c.oversample)(), nullptr) << c.name << " " << c.oversample;
  }
  const std::vector<Choice> refused = {{"classic", 0}, {"classic", 9}, {"hsr", 2},
                                       {"Classic", 1}, {"", 1},        {"links", 1}};
  for (const Choice& c : refused) {
    EXPECT_THROW(ChooseRowEngine(c.name, c.oversample), std::invalid_argument)
        << c.name << " " << c.oversample;
  }
}

// Rows wider than the row buffer follow the same model: checked against the plain
// re-implementation, and against the core where the core drops no link.
TEST(WideRow, FollowsTheLinkModelOfTheCore) {
  std::mt19937 rng(11);
  for (int round = 0; round < 40; ++round) {
    const int width = 1 + static_cast<int>(rng() % 2048);
    HiddenRowSettings s;
    s.zScale = (rng() % 201) / 100.0;
    s.patternWidth = static_cast<std::int16_t>(30 + rng() % 200);
    s.repeatScale = static_cast<std::int16_t>(
        std::min<int>(s.patternWidth, 30 + static_cast<int>(rng() % 200)));
    s.symmetry = static_cast<Symmetry>(rng() % 3);
    s.hideType = rng() % 2 ? HideType::kInvert : HideType::kNormal;
    Bytes depth(static_cast<std::size_t>(width));
    for (auto& d : depth) d = static_cast<std::uint8_t>(rng());
    Bytes columns(static_cast<std::size_t>(s.patternWidth));
    for (std::size_t i = 0; i < columns.size(); ++i) columns[i] = static_cast<std::uint8_t>(i);
    const Bytes want = ReferenceHiddenRow(depth, columns, s);
    WideRow wide(s, width);
    std::vector<std::uint16_t> got(static_cast<std::size_t>(width));
    wide.Compute(depth, got);
    for (int x = 0; x < width; ++x) {
      ASSERT_EQ(got[static_cast<std::size_t>(x)], want[static_cast<std::size_t>(x)])
          << "round " << round << " x " << x;
    }
  }
}

// A centre so near under SYMM that its links start beyond both edges of the picture:
// rows of any width drop none of them.
TEST(WideRow, TakesTheLinksFromBeyondThePicture) {
  for (const int depth : {100, 255}) {
    HiddenRowSettings s = Settings(60, Symmetry::kSymm, true, 10.0);
    const int width = 300;
    const Bytes depths(static_cast<std::size_t>(width), static_cast<std::uint8_t>(depth));
    Bytes columns(static_cast<std::size_t>(s.patternWidth));
    for (std::size_t i = 0; i < columns.size(); ++i) columns[i] = static_cast<std::uint8_t>(i);
    const Bytes want = ReferenceWideRow(depths, columns, s);
    WideRow wide(s, width);
    std::vector<std::uint16_t> got(static_cast<std::size_t>(width));
    wide.Compute(depths, got);
    for (int x = 0; x < width; ++x) {
      ASSERT_EQ(got[static_cast<std::size_t>(x)], want[static_cast<std::size_t>(x)])
          << "depth " << depth << " x " << x;
    }
  }
}

}  // namespace
}  // namespace veldan::test
