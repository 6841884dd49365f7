// veldan-render --text: letters of DejaVu Sans match an independent rendering of the
// same text, font and size (hb-view); Arabic comes out joined and right to left, a
// line of Latin and Hebrew in visual order; round and bevel rise from a stroke's edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "render/render_run.h"
#include "support/shell.h"
#include "support/veldan_run.h"

namespace veldan::test {
namespace {

constexpr char kFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::string Cat(std::initializer_list<std::string> parts) {
  std::string all;
  for (const std::string& p : parts) all += p;
  return all;
}

struct Grey {
  int width = 0;
  int height = 0;
  std::vector<int> v;
  int At(int x, int y) const { return v[static_cast<std::size_t>(y) * width + x]; }
};

Grey ReadPgm(const std::string& bytes) {
  std::istringstream in(bytes);
  std::string magic;
  int maxval = 0;
  Grey g;
  in >> magic >> g.width >> g.height >> maxval;
  in.get();
  for (int i = 0; i < g.width * g.height; ++i) g.v.push_back(static_cast<unsigned char>(in.get()));
  return g;
}

// Ink: a pixel at least half covered, cut to the ink's bounds.
struct Ink {
  int width = 0;
  int height = 0;
  std::vector<bool> on;
  bool At(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height &&
           on[static_cast<std::size_t>(y) * width + x];
  }
};

Ink InkOf(const Grey& g, int x0 = 0, int x1 = -1) {
  if (x1 < 0) x1 = g.width;
  int left = x1, right = x0 - 1, top = g.height, bottom = -1;
  for (int y = 0; y < g.height; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (g.At(x, y) < 128) continue;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  Ink ink{right - left + 1, bottom - top + 1, {}};
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) ink.on.push_back(g.At(x, y) >= 128);
  }
  return ink;
}

// Shared ink over all ink, the two laid on each other at their bounds' corners.
double Overlap(const Ink& a, const Ink& b) {
  int both = 0, either = 0;
  for (int y = 0; y < std::max(a.height, b.height); ++y) {
    for (int x = 0; x < std::max(a.width, b.width); ++x) {
      both += a.At(x, y) && b.At(x, y);
      either += a.At(x, y) || b.At(x, y);
    }
  }
  return either == 0 ? 0 : static_cast<double>(both) / either;
}

bool HaveTools() {
  return std::system("command -v hb-view convert >/dev/null") == 0 &&
         std::filesystem::exists(kFont);
}

// hb-view's drawing of `text` at `size` pixels, white on black.
Grey HbView(const TempDir& dir, const std::string& text, int size) {
  const std::string png = (dir / "hb.png").string();
  std::ofstream(dir / "hb.txt") << text;
  std::string out;
  RunShell(Cat({"hb-view --font-size=", std::to_string(size),
                " --margin=8 --background=000000 --foreground=FFFFFF -O png -o '", png,
                "' --text-file='", (dir / "hb.txt").string(), "' ", kFont, " && convert '", png,
                "' -colorspace gray pgm:-"}),
           out);
  return ReadPgm(out);
}

Grey OurDepth(const TempDir& dir, const std::vector<std::string>& more) {
  std::vector<std::string> args = {"--font", kFont, "--save-depth", "d.pgm", "-o", "out.png", "-q"};
  args.insert(args.end(), more.begin(), more.end());
  const RenderRun run = RunRender(dir.path(), args);
  EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
  return ReadPgm(ReadFile(dir / "d.pgm"));
}

// Separate shapes of ink (8-connected).
int Shapes(const Ink& ink) {
  std::vector<bool> seen(ink.on.size());
  int shapes = 0;
  for (int start = 0; start < ink.width * ink.height; ++start) {
    if (!ink.on[static_cast<std::size_t>(start)] || seen[static_cast<std::size_t>(start)]) continue;
    ++shapes;
    std::vector<int> stack = {start};
    seen[static_cast<std::size_t>(start)] = true;
    while (!stack.empty()) {
      const int at = stack.back();
      stack.pop_back();
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int x = at % ink.width + dx, y = at / ink.width + dy;
          if (!ink.At(x, y) || seen[static_cast<std::size_t>(y) * ink.width + x]) continue;
          seen[static_cast<std::size_t>(y) * ink.width + x] = true;
          stack.push_back(y * ink.width + x);
        }
      }
    }
  }
  return shapes;
}

TEST(Text, LettersMatchAnIndependentRendering) {
  if (!HaveTools()) GTEST_SKIP() << "hb-view, ImageMagick or DejaVu Sans is missing";
  TempDir dir;
  const struct {
    const char* text;
    int size;
  } cases[] = {{"Stereogram", 64}, {"fiffle Wavy", 40}, {"\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85", 80}};
  for (const auto& c : cases) {
    const Ink ours = InkOf(OurDepth(
        dir, {"--text", c.text, "--font-size", std::to_string(c.size), "--size", "700x200"}));
    const Ink theirs = InkOf(HbView(dir, c.text, c.size));
    EXPECT_NEAR(ours.width, theirs.width, 2) << c.text;
    EXPECT_NEAR(ours.height, theirs.height, 2) << c.text;
    EXPECT_GT(Overlap(ours, theirs), 0.9) << c.text;
  }
}

TEST(Text, ArabicIsJoinedAndRightToLeft) {
  if (!HaveTools()) GTEST_SKIP() << "hb-view, ImageMagick or DejaVu Sans is missing";
  TempDir dir;
  // "salam": four letters, the first three joined, the last alone.
  const std::string word = "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85";
  const Ink ink = InkOf(OurDepth(dir, {"--text", word, "--font-size", "80", "--size", "400x160"}));
  EXPECT_LT(Shapes(ink), 4);
  // Right to left: the first letter (seen, the widest) is rightmost; its letters
  // drawn left to right instead would not match hb-view's drawing.
  const Ink theirs = InkOf(HbView(dir, word, 80));
  EXPECT_GT(Overlap(ink, theirs), 0.9);
  std::vector<bool> mirrored;
  for (int y = 0; y < ink.height; ++y) {
    for (int x = ink.width - 1; x >= 0; --x) mirrored.push_back(ink.At(x, y));
  }
  EXPECT_LT(Overlap(Ink{ink.width, ink.height, mirrored}, theirs), 0.6);
}

TEST(Text, MixedLatinAndHebrewLineIsInVisualOrder) {
  if (!HaveTools()) GTEST_SKIP() << "hb-view, ImageMagick or DejaVu Sans is missing";
  TempDir dir;
  const std::string latin = "abc";
  const std::string hebrew = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D";  // shalom, right to left
  const Grey line =
      OurDepth(dir, {"--text", latin + " " + hebrew, "--font-size", "60", "--size", "600x120"});
  // The widest gap of blank columns inside the ink is the space between the words.
  std::vector<bool> blank(static_cast<std::size_t>(line.width), true);
  for (int x = 0; x < line.width; ++x) {
    for (int y = 0; y < line.height; ++y)
      blank[static_cast<std::size_t>(x)] =
          blank[static_cast<std::size_t>(x)] && line.At(x, y) < 128;
  }
  const int first = static_cast<int>(std::find(blank.begin(), blank.end(), false) - blank.begin());
  const int last =
      line.width - 1 -
      static_cast<int>(std::find(blank.rbegin(), blank.rend(), false) - blank.rbegin());
  int gapStart = first, gapLength = 0;
  for (int x = first; x <= last;) {
    int run = 0;
    while (x + run <= last && blank[static_cast<std::size_t>(x + run)]) ++run;
    if (run > gapLength) gapStart = x, gapLength = run;
    x += std::max(run, 1);
  }
  ASSERT_GT(gapLength, 5);
  const Ink left = InkOf(line, 0, gapStart);
  const Ink right = InkOf(line, gapStart + gapLength, line.width);
  EXPECT_GT(Overlap(left, InkOf(HbView(dir, latin, 60))), 0.9);
  EXPECT_GT(Overlap(right, InkOf(HbView(dir, hebrew, 60))), 0.9);
}

TEST(Text, RoundAndBevelRiseFromTheEdgeInwards) {
  if (!HaveTools()) GTEST_SKIP() << "hb-view, ImageMagick or DejaVu Sans is missing";
  TempDir dir;
  // A capital I: one upright stroke, across which row 100 runs.
  std::vector<std::vector<int>> across;
  for (const char* profile : {"flat", "round", "bevel"}) {
    const Grey g = OurDepth(
        dir, {"--text", "I", "--font-size", "160", "--size", "200x200", "--text-profile", profile});
    std::vector<int> row;
    for (int x = 0; x < g.width; ++x) {
      if (g.At(x, 100) > 0) row.push_back(g.At(x, 100));
    }
    ASSERT_GT(row.size(), 12u) << profile;
    across.push_back(row);
  }
  const auto plateau = [](const std::vector<int>& row) {
    return std::count(row.begin(), row.end(), 255);
  };
  // Flat: all at the top but the anti-aliased edges.
  EXPECT_GE(plateau(across[0]), static_cast<long>(across[0].size()) - 2);
  for (std::size_t p = 1; p < 3; ++p) {
    const std::vector<int>& row = across[p];
    const std::size_t middle = row.size() / 2;
    for (std::size_t x = 1; x <= middle; ++x) {
      EXPECT_GE(row[x], row[x - 1]) << "profile " << p << " column " << x;
      EXPECT_GE(row[row.size() - 1 - x], row[row.size() - x]) << "profile " << p;
    }
    EXPECT_EQ(row[middle], 255);
    EXPECT_LT(row[1], 200) << "profile " << p;
  }
  // Round rises to the middle, bevel to a flat top at half the way.
  EXPECT_LE(plateau(across[1]), 3);
  EXPECT_GE(plateau(across[2]), static_cast<long>(across[2].size()) / 3);
}

// Letters a page drew itself (white on black) given as the depth map take the same
// profiles: a bar's row rises from its edges to the middle; flat keeps the map as it is.
TEST(Text, ADepthMapOfLettersTakesTheProfiles) {
  TempDir dir;
  constexpr int kWidth = 120;
  constexpr int kHeight = 60;
  std::string letters = "P5\n120 60\n255\n";
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x)
      letters += (x >= 20 && x < 100 && y >= 10 && y < 50) ? '\xFF' : '\0';
  }
  WriteFile(dir / "letters.pgm", letters);
  for (const char* profile : {"flat", "round", "bevel"}) {
    SCOPED_TRACE(profile);
    const RenderRun run = RunRender(dir.path(), {"letters.pgm", "--text-profile", profile,
                                                 "--save-depth", "d.pgm", "-o", "out.png", "-q"});
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    const Grey g = ReadPgm(ReadFile(dir / "d.pgm"));
    ASSERT_EQ(g.width, kWidth);
    if (std::string(profile) == "flat") {
      EXPECT_EQ(ReadFile(dir / "d.pgm").substr(ReadFile(dir / "d.pgm").size() - kWidth * kHeight),
                letters.substr(letters.size() - kWidth * kHeight));
      continue;
    }
    // Down the bar's middle column, from its top edge to its middle row.
    EXPECT_LT(g.At(60, 10), g.At(60, 20));
    EXPECT_LE(g.At(60, 20), g.At(60, 29));
    EXPECT_EQ(g.At(60, 0), 0);
  }
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"letters.pgm", "letters.pgm", "--text-profile", "round", "-O",
                                 "out"},
        std::vector<std::string>{"letters.pgm", "--text-profile", "round", "-O", "out"}}) {
    const RenderRun run = RunRender(dir.path(), args);
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_NE(run.stderrText.find("--text-profile goes with --text, or with one DEPTH map"),
              std::string::npos)
        << run.stderrText;
  }
}

TEST(Text, FaultsAreSaidAndNothingIsMade) {
  TempDir dir;
  WriteFile(dir / "notafont.ttf", "just some words");
  const struct {
    std::vector<std::string> args;
    int status;
    const char* says;
  } cases[] = {
      {{"--text", "hi", "--font", "notafont.ttf"}, 1, "notafont.ttf: not a font FreeType reads"},
      {{"--text", "hi", "--font", "missing.ttf"}, 1, "missing.ttf: no such font file"},
      {{"--text", "\xC3(", "--font", kFont}, 1, "--text is not UTF-8 (byte 1)"},
      {{"--text", ""}, 2, "--text takes the text to draw"},
      {{"--font", kFont, "--shape", "sphere"}, 2, "--font goes with --text"},
      {{"--text", "hi", "--message", "hi"}, 2, "excludes"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-o", "out.png"});
    const RenderRun run = RunRender(dir.path(), args);
    EXPECT_EQ(run.exitStatus, c.status) << c.says;
    EXPECT_NE(run.stderrText.find(c.says), std::string::npos) << run.stderrText;
    EXPECT_FALSE(std::filesystem::exists(dir / "out.png")) << c.says;
  }
}

}  // namespace
}  // namespace veldan::test
