// The palette tables and the operations that change the display palette.
#include "services/palette_ops.h"

#include <gtest/gtest.h>

#include <set>

#include "core/palette/start_palette.h"
#include "palette_fixture.h"

namespace veldan::test {
namespace {

// Checks two tables side by side: program.screenPalette with eight-bit components and the display
// palette, which holds each component divided by 4. SetScreenPaletteEntry changes the first table
// alone, while ApplyFilePalette and RandomizePalette carry their colours on to the display. The
// random walks are checked by copying program.random before the call and repeating the draws on
// the copy, so these tests depend on the order of the draws.
class PaletteOpsTest : public PaletteTest {
 protected:
  PaletteOpsTest() { pc.framebuffer.SetMode(320, 200, StartPalette()); }

  // The component (0 red, 1 green, 2 blue) that changed from `before` to `after`;
  // -1 when none did, -2 when several did.
  static int ChangedComponent(const PaletteEntry& before, const PaletteEntry& after) {
    int changed = -1;
    const int b[] = {before.red, before.green, before.blue};
    const int a[] = {after.red, after.green, after.blue};
    for (int k = 0; k < 3; ++k) {
      if (a[k] == b[k]) continue;
      if (changed >= 0) return -2;
      changed = k;
    }
    return changed;
  }
  // Uses the numbering of ChangedComponent, so its result can be passed in as k once it is known
  // not to be negative.
  static int Component(const PaletteEntry& e, int k) {
    return k == 0 ? e.red : (k == 1 ? e.green : e.blue);
  }
  void ExpectDisplayMatchesScreenPalette() {
    for (int i = 0; i < 256; ++i) {
      const PaletteEntry& e = program.screenPalette[static_cast<std::size_t>(i)];
      EXPECT_EQ(Display(i),
                (Rgb6{static_cast<std::uint8_t>(e.red / 4), static_cast<std::uint8_t>(e.green / 4),
                      static_cast<std::uint8_t>(e.blue / 4)}))
          << "entry " << i;
      EXPECT_EQ(e.reserved, 0) << "entry " << i;
    }
  }
};

TEST_F(PaletteOpsTest, SetScreenPaletteEntryStoresInTableOrderOnly) {
  // A nonzero value beforehand makes it visible that the call clears this field.
  program.screenPalette[7].reserved = 99;
  SetScreenPaletteEntry(program, 7, 10, 20, 30);
  EXPECT_EQ(program.screenPalette[7], Entry(10, 20, 30));
  EXPECT_EQ(program.screenPalette[7].reserved, 0);
  EXPECT_EQ(Display(7), StartPalette()[7]);  // the display is not touched
  // Indices outside the table are ignored, not written past it.
  SetScreenPaletteEntry(program, 256, 1, 1, 1);
  SetScreenPaletteEntry(program, -1, 1, 1, 1);
  // An index cut down to a byte would turn 256 into 0 and -1 into 255, so the untouched entries at
  // both ends matter most here.
  for (int i = 0; i < 256; ++i) {
    if (i != 7) {
      EXPECT_EQ(program.screenPalette[static_cast<std::size_t>(i)], PaletteEntry{});
    }
  }
}

TEST_F(PaletteOpsTest, ApplyFilePaletteTakesTheColoursOfThePicture) {
  struct Case {
    std::uint16_t bits;
    int count;
  };
  // 1, 4 and 8 bits as the readers accept them; the others as we bound them.
  const Case cases[] = {{1, 2}, {4, 16}, {8, 256}, {0, 1}, {9, 256}, {16, 0}, {24, 0}, {32, 0}};
  for (const Case& c : cases) {
    // Both tables are reset for each case, otherwise the 256 colours written by the 8 bit case
    // would hide a wrong count in a later one.
    program.screenPalette.fill(Entry(1, 2, 3));
    pc.framebuffer.SetMode(320, 200, StartPalette());
    for (int i = 0; i < 256; ++i) {
      // Entry 100 becomes (100, 155, 188), which the display must show as (25, 38, 47).
      program.filePalette[static_cast<std::size_t>(i)] = Entry(i, 255 - i, (i * 7) % 256);
      program.filePalette[static_cast<std::size_t>(i)].reserved = 5;
    }
    program.inputHeaders.info.biBitCount = c.bits;
    ApplyFilePalette(program);
    for (int i = 0; i < 256; ++i) {
      const auto index = static_cast<std::size_t>(i);
      if (i < c.count) {
        EXPECT_EQ(program.screenPalette[index], Entry(i, 255 - i, (i * 7) % 256))
            << c.bits << " bits, entry " << i;
        EXPECT_EQ(Display(i),
                  (Rgb6{static_cast<std::uint8_t>(i / 4), static_cast<std::uint8_t>((255 - i) / 4),
                        static_cast<std::uint8_t>((i * 7) % 256 / 4)}))
            << c.bits << " bits, entry " << i;
      } else {
        EXPECT_EQ(program.screenPalette[index], Entry(1, 2, 3)) << c.bits << " bits, entry " << i;
        EXPECT_EQ(Display(i), StartPalette()[index]) << c.bits << " bits, entry " << i;
      }
    }
  }
}

TEST_F(PaletteOpsTest, PerturbComponentStepsWithinTheDegreeAndWraps) {
  for (std::uint16_t degree : {1, 2, 8, 64, 256}) {
    std::set<int> steps;
    for (int c : {0, 1, 128, 254, 255}) {
      for (int n = 0; n < 2000; ++n) {
        const int result = PerturbComponent(program, degree, static_cast<std::uint8_t>(c));
        // The step modulo 256, taken into -(degree-1)..+degree.
        int step = (result - c + 512) % 256;
        // From 255 to 0 the difference modulo 256 is 1, a step up. From 0 to 255 it is 255, which
        // lies above degree 8, for instance, and so becomes -1.
        if (step > degree) step -= 256;
        EXPECT_GE(step, -(degree - 1)) << "degree " << degree;
        EXPECT_LE(step, degree) << "degree " << degree;
        steps.insert(step);
      }
    }
    // Degree 8 allows -7 to 8, which is 16 steps or twice the degree. The 10000 calls per degree
    // leave ample room for each of them to turn up.
    if (degree <= 8) {
      // Every step of the range comes up, and only those.
      EXPECT_EQ(steps.size(), 2u * degree) << "degree " << degree;
    }
  }
  // The exact wrap of the walk of degree 1: 255 + 1 gives 0.
  Random copy = program.random;
  // The copy foretells the draw that PerturbComponent is about to make: 0 means a step of +1 and 1
  // means no step, so 255 either wraps to 0 or stays.
  const std::uint32_t draw = copy.Next(2);
  EXPECT_EQ(PerturbComponent(program, 1, 255), draw == 0 ? 0 : 255);
}

TEST_F(PaletteOpsTest, RandomizePaletteWalksOneComponentPerEntry) {
  for (std::uint16_t degree : {1, 2, 8, 16, 128}) {
    for (std::uint32_t seed : {1u, 77u, 4242u}) {
      program.random.Seed(seed);
      // The start components are drawn first; knowing them gives entry -1.
      Random copy = program.random;
      PaletteEntry previous{};
      // Red, green and blue must be drawn in this order, as RandomizePalette does, or the first
      // entry would be compared with the wrong start colour.
      previous.red = static_cast<std::uint8_t>(copy.Next(255));
      previous.green = static_cast<std::uint8_t>(copy.Next(255));
      previous.blue = static_cast<std::uint8_t>(copy.Next(255));
      RandomizePalette(program, degree);
      for (int i = 0; i < 256; ++i) {
        const PaletteEntry& entry = program.screenPalette[static_cast<std::size_t>(i)];
        // A result of -1 is allowed, because a step of zero leaves an entry equal to the one
        // before it.
        const int k = ChangedComponent(previous, entry);
        ASSERT_NE(k, -2) << "degree " << degree << " entry " << i << ": several changed";
        if (k >= 0) {
          int step = (Component(entry, k) - Component(previous, k) + 512) % 256;
          // With degree 128 a difference of 128 stays +128, while 129 becomes -127.
          if (step > degree) step -= 256;
          EXPECT_GE(step, -(degree - 1)) << "degree " << degree << " entry " << i;
          EXPECT_LE(step, static_cast<int>(degree)) << "degree " << degree << " entry " << i;
          // Degree 1 can only step by 0 or 1, and a component that changed did not step by 0.
          if (degree == 1) {
            EXPECT_EQ(step, 1);
          }
        }
        // The walk is a chain: each entry is measured against its neighbour, not against the start
        // colour.
        previous = entry;
      }
      ExpectDisplayMatchesScreenPalette();
    }
  }
}

TEST_F(PaletteOpsTest, RandomizePaletteDrawsInTheStatedOrder) {
  // Start red, green, blue; then per entry the component (1..3) and its step.
  program.random.Seed(99);
  Random reference = program.random;
  int rgb[3];
  for (int& c : rgb) c = static_cast<int>(reference.Next(255));
  // Next(255) stays below its argument, so a start component is never 255.
  for (int c : rgb) EXPECT_LE(c, 254);
  RandomizePalette(program, 4);
  for (int i = 0; i < 256; ++i) {
    // The component is drawn before its step; swapping these two draws would put the reference out
    // of line with the palette from the first entry on.
    const int k = static_cast<int>(reference.Next(3));
    // A draw of 0 to 7 means a step of +4 down to -3. Adding 256 keeps the sum from going
    // negative: 2 with a draw of 7 gives 255.
    rgb[k] = (rgb[k] + 256 + 4 - static_cast<int>(reference.Next(8))) % 256;
    EXPECT_EQ(program.screenPalette[static_cast<std::size_t>(i)], Entry(rgb[0], rgb[1], rgb[2]))
        << "entry " << i;
  }
  // Nothing else was drawn: both generators are at the same place.
  EXPECT_EQ(program.random.Next(1000000), reference.Next(1000000));
}

TEST_F(PaletteOpsTest, DegreeOneWrapsFrom255ToZero) {
  // Find a seed whose walk reaches 255 in some component and steps it once more.
  bool seen = false;
  // The search ends with the first seed that shows the wrap; which seed that is does not matter.
  for (std::uint32_t seed = 1; seed < 400 && !seen; ++seed) {
    program.random.Seed(seed);
    Random copy = program.random;
    PaletteEntry previous{};
    previous.red = static_cast<std::uint8_t>(copy.Next(255));
    previous.green = static_cast<std::uint8_t>(copy.Next(255));
    previous.blue = static_cast<std::uint8_t>(copy.Next(255));
    RandomizePalette(program, 1);
    for (const PaletteEntry& entry : program.screenPalette) {
      for (int k = 0; k < 3; ++k) {
        // Start components are at most 254, so a 255 here was reached by the walk itself, and the
        // next change of that component has to be the wrap.
        if (Component(previous, k) == 255 && Component(entry, k) != 255) {
          EXPECT_EQ(Component(entry, k), 0);
          seen = true;
        }
      }
      previous = entry;
    }
  }
  // Without this the test would pass even if no walk ever met the case it is about.
  EXPECT_TRUE(seen) << "no walk of degree 1 passed 255";
}

TEST_F(PaletteOpsTest, BeepIsAThousandHertzForATenthOfASecond) {
  Beep(program);
  EXPECT_EQ(presenter.sounds, (std::vector<std::string>{"tone 1000", "wait 100", "silence"}));
}

}  // namespace
}  // namespace veldan::test
