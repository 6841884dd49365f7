// veldan-render at its defaults makes a picture the eyes can fuse from any depth map
// and pattern: depths fitted to the repeat, a photograph sized to the picture, no
// caption, a message scaled to fit; and PGM out for the grey pictures.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "render/render_run.h"
#include "render/reveal.h"
#include "render/rgb_picture.h"
#include "support/shell.h"
#include "support/test_bmp.h"
#include "support/veldan_run.h"

namespace veldan::test {
namespace {

// ExpectRevealsTheMap indexes the map and the revealed depth alike as y * kW + x, so a map handed
// to it must have exactly this size.
constexpr int kW = 800;
constexpr int kH = 600;

// Full range: 255 at the centre down to 0 at a third of the height out and beyond.
std::vector<std::uint8_t> Radial() {
  // Distances are divided by 200, a third of the height, so a pixel 100 from the centre has r =
  // 0.5 and gets lround(127.5) = 128. The max with 0 matters: past r = 1 the depth would go
  // negative and wrap round in the 8-bit cast.
  std::vector<std::uint8_t> depth;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const double r = std::hypot(x - kW / 2.0, y - kH / 2.0) / (kH / 3.0);
      depth.push_back(static_cast<std::uint8_t>(std::lround(255 * std::max(0.0, 1 - r))));
    }
  }
  return depth;
}

std::string GreyPng(int width, int height, const std::vector<std::uint8_t>& pixels) {
  // libpng's simplified API is called twice: with a null buffer it only works out the size, then
  // it writes into a string of that size. The last resize keeps just the bytes that the second
  // call reports as written. A row stride of 0 means tightly packed rows.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_GRAY;
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  std::string out(size, '\0');
  png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
  out.resize(size);
  return out;
}

std::string Pgm(int width, int height, const std::vector<std::uint8_t>& pixels) {
  // The single newline after 255 ends the header. The bytes after it are raw pixels, one for each
  // grey.
  return "P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n" +
         std::string(pixels.begin(), pixels.end());
}

bool HaveConvert() {
  std::string out;
  return RunShell("command -v convert >/dev/null 2>&1", out);
}

// A 640 x 480 photograph whose left 240 columns are blank white, as a logo's are.
bool MakePhoto(const std::filesystem::path& dir) {
  std::string out;
  // The 400-wide plasma placed at column 240 fills the picture out to column 640, and its fixed
  // seed keeps the photograph the same from run to run.
  return RunShell(
      "cd '" + dir.string() +
          "' && convert -size 640x480 xc:white \\( -size 400x480 -seed 7 plasma:red-blue "
          "\\) -geometry +240+0 -composite -quality 90 photo.jpg 2>&1",
      out);
}

double Pearson(const std::vector<double>& a, const std::vector<double>& b) {
  // One pass gathers the sums, and the factors of n cancel in the quotient. Both vectors must be
  // equally long, as a's size drives the loop. A constant input has no variance, so the result is
  // NaN, which fails the caller's EXPECT_GE.
  double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
  const double n = static_cast<double>(a.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    sa += a[i];
    sb += b[i];
    saa += a[i] * a[i];
    sbb += b[i] * b[i];
    sab += a[i] * b[i];
  }
  return (sab - sa * sb / n) / std::sqrt((saa - sa * sa / n) * (sbb - sb * sb / n));
}

Revealed RevealFile(const std::filesystem::path& path) {
  RevealSettings settings;
  settings.jobs = 4;
  // Reveal runs inside the test process here, not through the command, which gives access to the
  // separations as well as the grey depths. The flag is const and false, so the run is never
  // cancelled.
  const std::atomic<bool> cancel{false};
  return Reveal(ReadRgbPicture(path.string()), settings, cancel, {});
}

// The revealed depth against the map, beside a repeat at each side, and the spread of
// the separations there against the farthest.
void ExpectRevealsTheMap(const std::filesystem::path& hidden, const std::vector<std::uint8_t>& map,
                         double fraction) {
  // The ASSERTs leave this helper only; the calling check carries on after them.
  const Revealed r = RevealFile(hidden);
  ASSERT_TRUE(r.found);
  ASSERT_EQ(r.width, kW);
  // With 100 columns dropped at each side, columns 100 to 699 are compared, 360000 samples in all.
  const int margin = 100;
  std::vector<double> truth, got, separations;
  for (int y = 0; y < kH; ++y) {
    for (int x = margin; x < kW - margin; ++x) {
      const auto i = static_cast<std::size_t>(y * kW + x);
      truth.push_back(map[i]);
      got.push_back(r.grey[i]);
      separations.push_back(r.separation[i]);
    }
  }
  const double correlation = Pearson(truth, got);
  // Sorting breaks the pairing with truth and got by index, so nothing may match them up after
  // this point.
  std::sort(separations.begin(), separations.end());
  const double nearest = separations.front();
  const double farthest = separations.back();
  std::printf("    r = %.4f, separations %.1f .. %.1f\n", correlation, nearest, farthest);
  EXPECT_GE(correlation, 0.95);
  // The two bounds pin the nearest separation from both sides. For a fraction of 0.8 and a
  // farthest separation of 100, the nearest must lie from 79 to 85: lower is too deep, higher
  // leaves depth unused.
  EXPECT_GE(nearest, (fraction - 0.01) * farthest) << "a separation is below the fraction";
  EXPECT_LE(nearest, (fraction + 0.05) * farthest) << "the depths do not reach the fraction";
}

// The smallest period of row 0 of a P6 picture: the repeat of a flat depth map.
int RowPeriod(const Ppm& ppm) {
  // A period p counts only if every pixel equals the one p columns on, right to the row's end, so
  // a cut-off last repeat is checked too: 800 columns at 120 are six repeats and 80 columns more.
  // A row of one colour gives 1, and a row with no repeat gives its width.
  for (int p = 1; p < ppm.width; ++p) {
    bool same = true;
    for (int x = 0; same && x + p < ppm.width; ++x) {
      same = ppm.rgb.compare(3 * static_cast<std::size_t>(x), 3, ppm.rgb,
                             3 * static_cast<std::size_t>(x + p), 3) == 0;
    }
    if (same) return p;
  }
  return ppm.width;
}

// The standard deviation of the grey of the first `columns` columns: a blank repeat
// has none.
double Spread(const Ppm& ppm, int columns) {
  // This is the root of the mean square less the squared mean: half black and half white gives
  // 127.5. The casts to unsigned bytes keep values over 127 from turning negative where char is
  // signed. The column count must not exceed the width, or the index runs on into the next row.
  double s = 0, ss = 0, n = 0;
  for (int y = 0; y < ppm.height; ++y) {
    for (int x = 0; x < columns; ++x) {
      const auto i = 3 * (static_cast<std::size_t>(y) * ppm.width + static_cast<std::size_t>(x));
      const double v =
          (static_cast<std::uint8_t>(ppm.rgb[i]) + static_cast<std::uint8_t>(ppm.rgb[i + 1]) +
           static_cast<std::uint8_t>(ppm.rgb[i + 2])) /
          3.0;
      s += v;
      ss += v * v;
      n += 1;
    }
  }
  return std::sqrt(ss / n - (s / n) * (s / n));
}

// The columns that hold a message's depth in a saved depth map (P6, grey).
std::pair<int, int> MessageColumns(const Ppm& map) {
  // A map with no message keeps these starting values and returns {width, -1}, which fails the
  // span check in one caller and the edge checks in the other. Testing the first byte of a pixel
  // is enough because the map is grey.
  int first = map.width;
  int last = -1;
  for (int y = 0; y < map.height; ++y) {
    for (int x = 0; x < map.width; ++x) {
      if (map.rgb[3 * (static_cast<std::size_t>(y) * map.width + static_cast<std::size_t>(x))] !=
          0) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
    }
  }
  return {first, last};
}

TEST(ViewableDefaults, AnyDepthMapAndPatternMakeAViewablePicture) {
  TempDir dir;
  InitFolder(dir.path());
  const std::vector<std::uint8_t> radial = Radial();
  WriteFile(dir / "radial.png", GreyPng(kW, kH, radial));
  WriteFile(dir / "flat.pgm", Pgm(kW, kH, std::vector<std::uint8_t>(kW * kH, 0)));
  // An 8-bit BMP whose indices are the radial's depths: 255 would shift past the repeat.
  WriteFile(dir / "deep.bmp", MakeTestBmp(kW, kH, [&](int x, int y) {
                                // The row is flipped, so y = 0 reads the radial's row 599, in
                                // keeping with BMP's usual bottom-up rows.
                                return radial[static_cast<std::size_t>((kH - 1 - y) * kW + x)];
                              }).Bytes());
  const bool photo = HaveConvert() && MakePhoto(dir.path());
  const std::string longMessage = "Hello, newcomer 3D!";

  // The check runs only after a render that exited with 0. Cases that leave out the last field
  // need no photograph.
  struct Case {
    std::string label;
    std::vector<std::string> args;  // writing out.*
    std::function<void(const RenderRun&)> check;
    bool needsPhoto = false;
  };
  const auto reveals = [&](const char* output, double fraction) {
    // The output name and fraction are captured by value because they are parameters of the outer
    // lambda and are gone once it returns. The folder and the radial are locals of the test and
    // outlive the cases, so references to them hold.
    return [&, output, fraction](const RenderRun& run) {
      EXPECT_EQ(run.stderrText.find("fitted"), std::string::npos) << "no warning for a grey map";
      ExpectRevealsTheMap(dir / output, radial, fraction);
    };
  };
  const std::vector<Case> cases = {
      {"a full-range grey PNG at defaults",
       {"radial.png", "-o", "out.png"},
       reveals("out.png", 0.8)},
      {"the same as hsr",
       {"radial.png", "--algorithm", "hsr", "-o", "out.png"},
       reveals("out.png", 0.8)},
      {"the same oversampled",
       {"radial.png", "--oversample", "4", "-o", "out.png"},
       reveals("out.png", 0.8)},
      {"the same at a depth fraction of 0.7",
       {"radial.png", "--depth-fraction", "0.7", "-o", "out.png"},
       reveals("out.png", 0.7)},
      {"-z keeps the program's shifts on a full-range map, with a warning",
       {"radial.png", "-z", "0.3", "-o", "out.png"},
       [&](const RenderRun& run) {
         // The numbers follow from the options: 255 x 0.3 = 76.5, reported as 76, against half of
         // 100, which is 50.
         EXPECT_NE(run.stderrText.find("radial.png: depths up to 255 shift up to 76 pixels, more "
                                       "than half the repeat of 100"),
                   std::string::npos)
             << run.stderrText;
       }},
      {"an 8-bit BMP too deep for its repeat is fitted, with a warning",
       {"deep.bmp", "-o", "out.bmp"},
       [&](const RenderRun& run) {
         EXPECT_NE(run.stderrText.find("deep.bmp: depths up to 255"), std::string::npos)
             << run.stderrText;
         // This word is what the grey PNG cases require to be absent: fitting a BMP is announced,
         // fitting a grey map is silent.
         EXPECT_NE(run.stderrText.find("fitted"), std::string::npos) << run.stderrText;
         ExpectRevealsTheMap(dir / "out.bmp", radial, 0.8);
       }},
      {"a photograph as pattern repeats at least 6 times and no repeat is blank",
       {"flat.pgm", "-p", "photo.jpg", "-o", "out.ppm"},
       [&](const RenderRun&) {
         const Ppm out = ReadPpm(ReadFile(dir / "out.ppm"));
         // The flat map makes the period of the row the pattern's own repeat. The integer division
         // passes for repeats up to 133, since 800 / 134 is already 5; the photograph at its full
         // 640 columns would give 1.
         const int repeat = RowPeriod(out);
         EXPECT_GE(kW / repeat, 6) << "repeat " << repeat;
         // One repeat of a photo cut from its left edge would be all white.
         EXPECT_GT(Spread(out, repeat), 20.0);
       },
       true},
      {"-r 120 scales the photograph to the repeat instead of cutting its blank left edge",
       {"flat.pgm", "-p", "photo.jpg", "-r", "120", "-o", "out.ppm"},
       [&](const RenderRun&) {
         const Ppm out = ReadPpm(ReadFile(dir / "out.ppm"));
         // A 120-column cut from the left would fall wholly within the 240 blank columns. Scaled
         // from 640 to 120, the blank part takes about 45 columns and leaves some 75 of plasma to
         // give the spread.
         EXPECT_EQ(RowPeriod(out), 120);
         EXPECT_GT(Spread(out, 120), 20.0);
       },
       true},
      {"no caption unless asked",
       {"TORUS.BMP", "-p", "PT1.BMP", "-o", "out.bmp"},
       [&](const RenderRun&) {
         // The loop adds --seed 5 to the render of out.bmp but these two go without it, so the
         // equality below also relies on a picture made from a pattern file not depending on the
         // seed.
         ASSERT_EQ(RunRender(dir.path(), {"TORUS.BMP", "-p", "PT1.BMP", "--caption", "none", "-o",
                                          "none.bmp", "-q"})
                       .exitStatus,
                   0);
         ASSERT_EQ(RunRender(dir.path(), {"TORUS.BMP", "-p", "PT1.BMP", "--caption", "default",
                                          "-o", "caption.bmp", "-q"})
                       .exitStatus,
                   0);
         EXPECT_TRUE(ReadFile(dir / "out.bmp") == ReadFile(dir / "none.bmp"));
         // This shows that a caption does change the file, without which the equality above would
         // prove little. Comparing inside EXPECT_TRUE and EXPECT_FALSE keeps a failure from
         // printing whole binary files.
         EXPECT_FALSE(ReadFile(dir / "out.bmp") == ReadFile(dir / "caption.bmp"));
       }},
      {"a message too wide for its size is scaled to fit",
       {"--message", longMessage, "--save-depth", "map.ppm", "-o", "out.png"},
       [&](const RenderRun& run) {
         EXPECT_EQ(run.stderrText.find("cut"), std::string::npos) << run.stderrText;
         const auto [first, last] = MessageColumns(ReadPpm(ReadFile(dir / "map.ppm")));
         // Depth in column 0 or 639 would mean that the text touches the edge and may run past it.
         // The span must also reach 640 * 3 / 4 = 480 columns, so shrinking the text far more than
         // needed fails too.
         EXPECT_GT(first, 0) << "cut at the left";
         EXPECT_LT(last, 639) << "cut at the right";
         EXPECT_GE(last - first, 640 * 3 / 4) << "smaller than it need be";
       }},
      {"a message too wide even at its smallest size is cut, with a warning",
       {"--message", std::string(100, 'W'), "--save-depth", "map.ppm", "-o", "out.png"},
       [&](const RenderRun& run) {
         // A hundred letters across 640 pixels leave 6.4 pixels for each, less than the 8-pixel
         // cell that the bounds below allow for.
         EXPECT_NE(run.stderrText.find("--message: the text is wider than 640 pixels"),
                   std::string::npos)
             << run.stderrText;
         const auto [first, last] = MessageColumns(ReadPpm(ReadFile(dir / "map.ppm")));
         // Within a character cell of both edges: the text runs past them.
         EXPECT_LT(first, 8);
         EXPECT_GT(last, 631);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::printf("  %s\n", c.label.c_str());
    if (c.needsPhoto && !photo) {
      std::printf("    skipped: ImageMagick's convert is not installed\n");
      continue;
    }
    std::vector<std::string> args = c.args;
    // The arguments are copied because the cases are const, and the fixed seed makes random
    // patterns repeatable.
    args.insert(args.end(), {"--seed", "5"});
    const RenderRun run = RunRender(dir.path(), args);
    // Cases share output names such as out.png, so after a failed render the check could read the
    // picture of an earlier case. The ASSERT therefore ends the whole test, and each check has to
    // run before the next render.
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    c.check(run);
  }
}

// The Rec. 601 luma of a P6 picture's pixels, or the bytes of a P5 one.
std::string Greys(const std::string& file) {
  if (file.rfind("P5", 0) == 0) {
    std::size_t at = 0;
    // Each pass steps over one field and its separator: in "P5\n800 600\n255\n" the position goes
    // 3, 7, 11, 15, and the pixels start at 15. This relies on single separators and a header
    // without comment lines.
    for (int fields = 0; fields < 4; ++fields) at = file.find_first_of(" \n", at) + 1;
    return file.substr(at);
  }
  const Ppm ppm = ReadPpm(file);
  std::string luma;
  for (std::size_t i = 0; i < ppm.rgb.size(); i += 3) {
    const auto c = [&](std::size_t k) {
      return unsigned{static_cast<std::uint8_t>(ppm.rgb[i + k])};
    };
    // The weights add up to 1000, so white stays 255 and cannot overflow, and the 500 rounds to
    // nearest: pure red gives 76745 / 1000 = 76.
    luma += static_cast<char>((299 * c(0) + 587 * c(1) + 114 * c(2) + 500) / 1000);
  }
  return luma;
}

TEST(ViewableDefaults, NoPatternIsTheRandomDotsAndGreyPicturesGoToPgm) {
  TempDir dir;
  WriteFile(dir / "d.pgm", Pgm(kW, kH, Radial()));
  const std::vector<std::string> seed = {"--seed", "9", "-q"};
  // The arguments are taken by value so that the common seed can be appended. With the same seed
  // in every run, two renders that both use random dots can be compared pixel for pixel.
  const auto render = [&](std::vector<std::string> args) {
    args.insert(args.end(), seed.begin(), seed.end());
    const RenderRun run = RunRender(dir.path(), args);
    EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
  };
  // These renders make the reference pictures that the cases name in their last but one field, so
  // they must come first, and given.ppm must exist before it is revealed.
  render({"d.pgm", "-p", "random", "-o", "given.ppm"});
  render({"--shape", "sphere", "-o", "drawn.ppm", "--save-depth", "sphere.ppm"});
  render({"--reveal", "given.ppm", "-o", "revealed.ppm"});
  struct Case {
    std::string label;
    std::vector<std::string> args;
    std::string output;
    std::string same;  // the picture whose greys it holds
    bool pgm;          // written as P5
  };
  const std::vector<Case> cases = {
      {"no -p: the random dots", {"d.pgm", "-o", "a.ppm"}, "a.ppm", "given.ppm", false},
      {"no -p, drawn", {"--shape", "sphere", "-o", "b.ppm"}, "b.ppm", "drawn.ppm", false},
      {"the hidden image in grey", {"d.pgm", "-o", "h.pgm"}, "h.pgm", "given.ppm", true},
      {"the depth revealed, -o .pgm",
       {"--reveal", "given.ppm", "-o", "r.pgm"},
       "r.pgm",
       "revealed.ppm",
       true},
      {"the depth revealed, -f pgm",
       {"--reveal", "given.ppm", "-f", "pgm", "-o", "r"},
       "r",
       "revealed.ppm",
       true},
      {"the drawn depth saved",
       {"--shape", "sphere", "-o", "c.png", "--save-depth", "s.pgm"},
       "s.pgm",
       "sphere.ppm",
       true},
      {"-O with -f pgm", {"d.pgm", "-f", "pgm", "-O", "out"}, "out/d.pgm", "given.ppm", true},
  };
  // The -O case writes into this folder, under the input's own name d.pgm.
  std::filesystem::create_directory(dir / "out");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    render(c.args);
    const std::string file = ReadFile(dir / c.output);
    ASSERT_FALSE(file.empty());
    // The format is read from the file's first bytes, not its name, which matters for the output
    // "r" that has no extension.
    EXPECT_EQ(file.rfind("P5", 0) == 0, c.pgm);
    // For a P5 file the rounding in Greys must agree exactly with that of the program's grey
    // output. For two P6 files this compares luma, so a colour difference that leaves the luma
    // unchanged would pass.
    EXPECT_TRUE(Greys(file) == Greys(ReadFile(dir / c.same)));
  }
}

TEST(ViewableDefaults, ABadDepthFractionIsBadUsage) {
  TempDir dir;
  WriteFile(dir / "d.pgm", Pgm(40, 2, std::vector<std::uint8_t>(80, 9)));
  // The values cover both ends of the range, text after a number and non-finite input. NaN needs
  // its own case because every ordered comparison with it is false, so a test for being too small
  // or too large lets it through.
  for (const char* f : {"nan", "inf", "-inf", "0", "-0.5", "1.01", "0.8x", ""}) {
    SCOPED_TRACE(f);
    const RenderRun run = RunRender(dir.path(), {"d.pgm", "--depth-fraction", f, "-o", "o.png"});
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_NE(run.stderrText.find("--depth-fraction"), std::string::npos) << run.stderrText;
  }
  // A fraction of 0.7 is accepted on its own in the first test, so the refusal here comes from
  // giving it together with -z, as the word looked for confirms.
  const RenderRun both =
      RunRender(dir.path(), {"d.pgm", "--depth-fraction", "0.7", "-z", "1", "-o", "o.png"});
  EXPECT_EQ(both.exitStatus, 2);
  EXPECT_NE(both.stderrText.find("excludes"), std::string::npos) << both.stderrText;
  // The runs above all name o.png, so this one check covers the bad values and the clashing
  // options alike: a refused command leaves no picture behind.
  EXPECT_FALSE(std::filesystem::exists(dir / "o.png"));
}

}  // namespace
}  // namespace veldan::test
