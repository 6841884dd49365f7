// veldan-render against the interactive program: from the same 8-bit BMP depth map
// and pattern, with the same settings, the renderer's BMP is the program's
// HIDDEN.BMP byte for byte, for pictures of every video mode's size and smaller.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "render/render_run.h"
#include "support/test_bmp.h"
#include "support/veldan_run.h"

namespace veldan::test {
namespace {

// One comparison: the sizes of both pictures and the settings that are turned into keystrokes for
// the program and into arguments for the renderer. The two translations must agree, or the test
// compares different pictures.
struct Case {
  int width;
  int height;
  int patternWidth;
  int patternHeight;
  bool rle8;
  const char* symmetry;  // ltr, symm, rtl
  bool invert;
  const char* zScale;
  int repeat;       // 0: the pattern's width
  char paletteKey;  // 'O', or a digit with the seed
};

// Every video mode's size (320x200 .. 1280x1024), smaller ones, widths that are not
// multiples of 4, patterns narrower than the least repeat, every symmetry and hide
// type, z-scales from 0 to 2 and repeats across their range.
const Case kCases[] = {
    {320, 200, 100, 100, false, "symm", false, "1", 0, 'O'},
    {640, 350, 64, 48, true, "ltr", false, "0.5", 30, 'O'},
    {640, 400, 90, 33, false, "rtl", true, "2", 0, '3'},
    {640, 480, 128, 128, true, "symm", true, "1.337", 77, 'O'},
    {800, 600, 150, 61, false, "ltr", true, "0", 0, '8'},
    {1024, 768, 200, 97, true, "rtl", false, "1.5", 151, 'O'},
    {1280, 1024, 120, 120, false, "symm", false, "2", 0, '0'},
    {1277, 1021, 101, 57, true, "ltr", false, "0.25", 100, 'O'},
    {61, 50, 40, 30, false, "symm", true, "1", 0, 'O'},
    {133, 97, 20, 9, true, "rtl", false, "2", 0, '5'},
    {7, 5, 33, 3, false, "ltr", true, "1.75", 31, 'O'},
    {301, 211, 255, 40, true, "symm", false, "0.9", 254, 'O'},
    {803, 599, 88, 70, false, "symm", true, "0.6", 45, '1'},
};

// Builds a depth map with three kinds of content: a flat disc, a band of noise around its column
// and a slow diagonal gradient elsewhere. The numbers come from rng in a fixed order (centre,
// level, then the noisy pixels), so a changed order changes the picture and the pattern drawn
// after it.
TestBmp DepthMap(const Case& c, std::mt19937& rng) {
  std::uniform_int_distribution<int> value(0, 255);
  // The remainder less 4 shifts the centre by -4 to 4 columns.
  const int cx = c.width / 2 + value(rng) % 9 - 4;
  const int cy = c.height / 2;
  // The least radius of 1 keeps a disc in tiny pictures. At 7x5 the radius is 5 / 3 = 1, which
  // covers the centre pixel alone, and r / 2 is 0, so the noise band vanishes.
  const int r = std::max(1, std::min(c.width, c.height) / 3);
  const int level = value(rng);
  TestBmp bmp = MakeTestBmp(c.width, c.height, [&](int x, int y) -> std::uint8_t {
    const int dx = x - cx;
    const int dy = y - cy;
    if (dx * dx + dy * dy < r * r) return static_cast<std::uint8_t>(level);
    if (std::abs(dx) < r / 2) return static_cast<std::uint8_t>(value(rng));
    return static_cast<std::uint8_t>((x / 7 + y / 5) % 256);
  });
  if (c.rle8) bmp.headers.info.biCompression = 1;
  return bmp;
}

// Fills both the pixels and the palette with random values, going on from where DepthMap left the
// generator.
TestBmp Pattern(const Case& c, std::mt19937& rng) {
  std::uniform_int_distribution<int> value(0, 255);
  TestBmp bmp = MakeTestBmp(c.patternWidth, c.patternHeight,
                            [&](int, int) { return static_cast<std::uint8_t>(value(rng)); });
  for (PaletteEntry& e : bmp.table) {
    // Braces evaluate their items from left to right, so the three draws land in the same fields
    // on every run.
    e = PaletteEntry{static_cast<std::uint8_t>(value(rng)), static_cast<std::uint8_t>(value(rng)),
                     static_cast<std::uint8_t>(value(rng)), 0};
  }
  return bmp;
}

// Spells the case's settings as keys for the interactive program: 640x350 with z 0.5, repeat 30,
// ltr and no inversion gives Z0.5, Enter, R30, Enter, SLTN. With repeat 0 the R entry is left out
// and the program keeps its own default.
std::string EffectKeys(const Case& c) {
  std::ostringstream keys;
  keys << 'Z' << c.zScale << '\n';
  if (c.repeat > 0) keys << 'R' << c.repeat << '\n';
  // The copy into a std::string makes the comparisons below compare text and not pointers.
  const std::string s = c.symmetry;
  keys << (s == "ltr" ? "SL" : s == "rtl" ? "SR" : "SS") << (c.invert ? "TI" : "TN");
  return keys.str();
}

std::string Label(const Case& c) {
  std::ostringstream label;
  label << c.width << 'x' << c.height << ' ' << c.symmetry << (c.invert ? " invert" : "") << " z "
        << c.zScale << " r " << c.repeat << " key " << c.paletteKey << (c.rle8 ? " rle8" : "");
  return label.str();
}

TEST(RenderMatchesProgram, HiddenBmpIsTheProgramsByteForByte) {
  constexpr int kSeed = 4242;
  int n = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(Label(c));
    std::mt19937 rng(static_cast<unsigned>(100 + n++));
    TempDir dir;
    WriteDriverFile(dir.path());
    WriteFile(dir / "TORUS.BMP", DepthMap(c, rng).Bytes());
    WriteFile(dir / "PT1.BMP", Pattern(c, rng).Bytes());

    RunOptions options;
    options.env["VELDAN_SEED"] = std::to_string(kSeed);
    std::string script = " ";
    script += EffectKeys(c);
    script += "H{Enter}";
    script += c.paletteKey;
    script += "xQ";
    const RunResult program = RunVeldan(dir.path(), script, options);
    ASSERT_EQ(program.exitStatus, 0) << program.stderrText;

    std::vector<std::string> args = {"TORUS.BMP",  "-p",       "PT1.BMP",   "-o",
                                     "RENDER.BMP", "-q",       "-z",        c.zScale,
                                     "-s",         c.symmetry, "--caption", "default"};
    if (c.repeat > 0) args.insert(args.end(), {"-r", std::to_string(c.repeat)});
    if (c.invert) args.push_back("--invert");
    if (c.paletteKey == 'O') {
      args.insert(args.end(), {"--palette", "pattern"});
    } else {
      std::string palette = "random=";
      palette += c.paletteKey;
      args.insert(args.end(), {"--palette", palette, "--seed", std::to_string(kSeed)});
    }
    const RenderRun render = RunRender(dir.path(), args);
    ASSERT_EQ(render.exitStatus, 0) << render.stderrText;

    const std::string want = ReadFile(dir / "HIDDEN.BMP");
    const std::string got = ReadFile(dir / "RENDER.BMP");
    ASSERT_EQ(got.size(), want.size());
    std::size_t first = 0;
    while (first < got.size() && got[first] == want[first]) ++first;
    EXPECT_EQ(first, got.size()) << "first difference at byte " << first;
  }
}

// The start files at the renderer's defaults, with the program's caption asked for:
// the torus is sound for the pattern's repeat, so its depths are not fitted, and the
// file is the program's HIDDEN.BMP of its default video mode and palette.
TEST(RenderMatchesProgram, TheStartFilesAtDefaultsAreTheProgramsHiddenBmp) {
  TempDir dir;
  InitFolder(dir.path());
  const RunResult program = RunVeldan(dir.path(), " H{Enter}OxQ");
  ASSERT_EQ(program.exitStatus, 0) << program.stderrText;
  const RenderRun render =
      RunRender(dir.path(), {"TORUS.BMP", "-p", "PT1.BMP", "--caption", "default", "-o", "x.bmp"});
  ASSERT_EQ(render.exitStatus, 0) << render.stderrText;
  EXPECT_EQ(render.stderrText.find("depths up to"), std::string::npos) << render.stderrText;
  const std::string want = ReadFile(dir / "HIDDEN.BMP");
  ASSERT_GT(want.size(), 1078u);
  EXPECT_TRUE(ReadFile(dir / "x.bmp") == want);
}

// The palette indices of a snapshot (a 256-colour PNG), row by row from the top.
std::vector<std::string> SnapshotRows(const std::filesystem::path& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  // No rows at all makes the caller's check on the number of rows fail.
  if (file == nullptr) return {};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<std::string> rows;
  // libpng reports a read error by jumping back here with a non-zero value, which skips the block
  // and goes on to the clean-up.
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    // Packing spreads pixels of fewer than 8 bits over a byte each, so a row of palette indices is
    // width bytes long.
    png_read_png(png, info, PNG_TRANSFORM_PACKING, nullptr);
    png_bytepp pixels = png_get_rows(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    for (png_uint_32 y = 0; y < png_get_image_height(png, info); ++y) {
      rows.emplace_back(reinterpret_cast<const char*>(pixels[y]), width);
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return rows;
}

// With --guide-marks the file holds what the program's screen shows at the end of the
// run: the picture, its caption and the two marks drawn over them.
TEST(RenderMatchesProgram, GuideMarksAreTheScreens) {
  const Case cases[] = {
      {320, 200, 100, 100, false, "symm", false, "1", 60, 'O'},
      {640, 480, 128, 50, true, "ltr", true, "0.7", 0, 'O'},
      {203, 147, 64, 20, false, "rtl", false, "1.2", 40, 'O'},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(Label(c));
    std::mt19937 rng(static_cast<unsigned>(200 + n++));
    TempDir dir;
    WriteDriverFile(dir.path());
    WriteFile(dir / "TORUS.BMP", DepthMap(c, rng).Bytes());
    WriteFile(dir / "PT1.BMP", Pattern(c, rng).Bytes());
    std::filesystem::create_directory(dir / "shots");
    RunOptions options;
    options.env["VELDAN_SNAPSHOTS"] = (dir / "shots").string();
    std::string script = " ";
    script += EffectKeys(c);
    script += "H{Enter}xQ";
    ASSERT_EQ(RunVeldan(dir.path(), script, options).exitStatus, 0);
    std::vector<std::filesystem::path> shots;
    for (const auto& e : std::filesystem::directory_iterator(dir / "shots"))
      shots.push_back(e.path());
    ASSERT_FALSE(shots.empty());
    // The frame shown when the palette keys are asked for: the last one.
    const std::vector<std::string> screen =
        SnapshotRows(*std::max_element(shots.begin(), shots.end()));
    ASSERT_GE(screen.size(), static_cast<std::size_t>(c.height));

    std::vector<std::string> args = {
        "TORUS.BMP", "-p",     "PT1.BMP", "-o",       "MARKS.BMP", "-q",     "--guide-marks",
        "-z",        c.zScale, "-s",      c.symmetry, "--caption", "default"};
    if (c.repeat > 0) args.insert(args.end(), {"-r", std::to_string(c.repeat)});
    if (c.invert) args.push_back("--invert");
    ASSERT_EQ(RunRender(dir.path(), args).exitStatus, 0);
    const std::string file = ReadFile(dir / "MARKS.BMP");
    const std::size_t rowBytes = (static_cast<std::size_t>(c.width) + 3) / 4 * 4;
    int marked = 0;
    for (int y = 0; y < c.height; ++y) {
      const std::string row =
          file.substr(1078 + static_cast<std::size_t>(c.height - 1 - y) * rowBytes,
                      static_cast<std::size_t>(c.width));
      ASSERT_EQ(row,
                screen[static_cast<std::size_t>(y)].substr(0, static_cast<std::size_t>(c.width)))
          << "row " << y;
      marked += static_cast<int>(std::count(row.begin(), row.end(), '\x0F'));
    }
    EXPECT_GT(marked, 0) << "no guide mark was drawn";
  }
}

}  // namespace
}  // namespace veldan::test
