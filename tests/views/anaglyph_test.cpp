// Anaglyphs by the projection method: each filter passes its own view, and a
// picture with no depth keeps its colours.
#include "core/views/anaglyph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace veldan {
namespace {

constexpr AnaglyphColours kAll[] = {AnaglyphColours::kRedCyan, AnaglyphColours::kGreenMagenta,
                                    AnaglyphColours::kAmberBlue};

TEST(Anaglyph, AGreyShownToBothEyesStaysThatGrey) {
  for (AnaglyphColours colours : kAll) {
    const AnaglyphMatrices& m = MatricesOf(colours);
    // The projection of a grey shown to both eyes is that grey: the fit keeps the
    // display's white, so each output row of the two matrices sums to one (to the
    // published three decimals).
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(m.left[k][0] + m.left[k][1] + m.left[k][2] + m.right[k][0] + m.right[k][1] +
                      m.right[k][2],
                  1.0, 0.006);
    }
    for (int g : {0, 64, 128, 255}) {
      const std::vector<std::uint8_t> grey(3, static_cast<std::uint8_t>(g));
      for (std::uint8_t v : MakeAnaglyph(grey, grey, colours)) EXPECT_NEAR(v, g, 2);
    }
  }
}

TEST(Anaglyph, EachFilterPassesItsOwnView) {
  // The channels behind each filter follow their view and hardly the other's.
  struct Case {
    AnaglyphColours colours;
    std::vector<int> leftChannels;  // the channels the left eye's filter passes
  };
  const Case cases[] = {{AnaglyphColours::kRedCyan, {0}},
                        {AnaglyphColours::kGreenMagenta, {1}},
                        {AnaglyphColours::kAmberBlue, {0, 1}}};
  const std::vector<std::uint8_t> black(3, 0);
  const std::vector<std::uint8_t> grey(3, 160);
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> leftOnly = MakeAnaglyph(grey, black, c.colours);
    const std::vector<std::uint8_t> rightOnly = MakeAnaglyph(black, grey, c.colours);
    for (int k = 0; k < 3; ++k) {
      const bool left =
          std::find(c.leftChannels.begin(), c.leftChannels.end(), k) != c.leftChannels.end();
      const int own = left ? leftOnly[k] : rightOnly[k];
      const int other = left ? rightOnly[k] : leftOnly[k];
      EXPECT_GT(own, 100) << static_cast<int>(c.colours) << " channel " << k;
      EXPECT_LT(other, 60) << static_cast<int>(c.colours) << " channel " << k;
    }
  }
}

}  // namespace
}  // namespace veldan
