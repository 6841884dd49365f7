// The same depth map in every format gives the same picture, true-colour patterns
// give the colours the link model predicts, and wide rows follow the same model.
#include <gtest/gtest.h>
#include <png.h>

#include <random>
#include <string>
#include <vector>

#include "render/render_run.h"
#include "support/stereo_reference.h"
#include "support/test_bmp.h"
#include "support/veldan_run.h"

namespace veldan::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Rows top row first.
std::vector<Bytes> RandomDepth(int width, int height, std::mt19937& rng) {
  // The middle block holds one level, and around it a ramp climbs 3 a column and wraps at 256, so
  // the map has flat ground, slopes and sharp steps. For 203 x 61 the block covers columns 52 to
  // 150 and rows 16 to 44.
  std::uniform_int_distribution<int> value(0, 255);
  std::vector<Bytes> rows(static_cast<std::size_t>(height), Bytes(static_cast<std::size_t>(width)));
  const int level = value(rng);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool inside =
          std::abs(x - width / 2) < width / 4 && std::abs(y - height / 2) < height / 4;
      rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] =
          static_cast<std::uint8_t>(inside ? level : (x * 3 + y) % 256);
    }
  }
  return rows;
}

// The first write gets no buffer and only reports the size needed; the second fills the string. A
// row stride of 0 tells libpng that the rows are packed without padding, which is how Flat joins
// them. The colour map is RGB triples, hence the division by 3, and an empty one is passed as
// null.
std::string Png(int width, int height, png_uint_32 format, const Bytes& pixels,
                const Bytes& colormap = {}) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = format;
  image.colormap_entries = static_cast<png_uint_32>(colormap.size() / 3);
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0,
                            colormap.empty() ? nullptr : colormap.data());
  std::string out(size, '\0');
  if (png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0,
                                colormap.empty() ? nullptr : colormap.data()) == 0) {
    throw std::runtime_error(image.message);
  }
  // The second call sets size to the bytes really written, so the string is cut to that length.
  out.resize(size);
  return out;
}

// Joins the rows top first with no padding, the layout that both Png and the PGM raster take.
Bytes Flat(const std::vector<Bytes>& rows) {
  Bytes all;
  for (const Bytes& r : rows) all.insert(all.end(), r.begin(), r.end());
  return all;
}

// The same greys go through six encodings, and the first output serves as the reference for the
// others. That output is then compared, pixel by pixel, with the PNG and BMP writers' results.
TEST(RenderFormats, OneDepthMapInEveryFormatGivesTheSamePicture) {
  std::mt19937 rng(7);
  constexpr int kW = 203;
  constexpr int kH = 61;
  const std::vector<Bytes> rows = RandomDepth(kW, kH, rng);
  TempDir dir;
  // An 8-bit BMP whose table is a grey ramp, so that index and grey agree.
  TestBmp bmp = MakeTestBmp(kW, kH, [&](int x, int y) {
    // BMP rows run from the bottom up, so y counts from the lowest row and is turned round to
    // index the top-first rows.
    return rows[static_cast<std::size_t>(kH - 1 - y)][static_cast<std::size_t>(x)];
  });
  for (int i = 0; i < 256; ++i) {
    const auto g = static_cast<std::uint8_t>(i);
    bmp.table[static_cast<std::size_t>(i)] = PaletteEntry{g, g, g, 0};
  }
  WriteFile(dir / "d8.bmp", bmp.Bytes());
  TestBmp rle = bmp;
  // Compression 1 is BI_RLE8: the same picture and table, stored as runs.
  rle.headers.info.biCompression = 1;
  WriteFile(dir / "rle.bmp", rle.Bytes());
  // A 24-bit BMP of the same greys.
  TestBmp wide = PictureBmp(kW, kH, 24);
  // A 24-bit BMP carries no colour table, so its pixels start straight after the 14-byte file
  // header and the 40-byte info header, at 54.
  wide.table.clear();
  wide.headers.file.bfOffBits = 54;
  for (int y = 0; y < kH; ++y) {
    Bytes row;
    for (std::uint8_t v : rows[static_cast<std::size_t>(kH - 1 - y)])
      row.insert(row.end(), {v, v, v});
    wide.rows.push_back(row);
  }
  WriteFile(dir / "d24.bmp", wide.Bytes());
  WriteFile(dir / "grey.png", Png(kW, kH, PNG_FORMAT_GRAY, Flat(rows)));
  // Entry i of the colour map is the grey i, so the palette PNG's indices can be the depth values
  // themselves.
  Bytes ramp;
  for (int i = 0; i < 256; ++i)
    ramp.insert(ramp.end(), {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i),
                             static_cast<std::uint8_t>(i)});
  WriteFile(dir / "pal.png", Png(kW, kH, PNG_FORMAT_RGB_COLORMAP, Flat(rows), ramp));
  std::string pgm = "P5\n" + std::to_string(kW) + " " + std::to_string(kH) + "\n255\n";
  const Bytes flat = Flat(rows);
  pgm.append(flat.begin(), flat.end());
  WriteFile(dir / "d.pgm", pgm);
  // A pattern with distinct colours in every channel.
  TestBmp pattern = MakeTestBmp(
      90, 40, [](int x, int y) { return static_cast<std::uint8_t>((x * 7 + y * 13) % 256); });
  // The three channels follow different ramps, so a wrong index or swapped channels would change
  // the picture. Entry 100, for example, holds 100, 155 and 44, since 300 wraps at 256.
  for (int i = 0; i < 256; ++i) {
    pattern.table[static_cast<std::size_t>(i)] =
        PaletteEntry{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                     static_cast<std::uint8_t>(i * 3), 0};
  }
  WriteFile(dir / "pat.bmp", pattern.Bytes());

  std::string first;
  for (const char* name : {"d8.bmp", "rle.bmp", "d24.bmp", "grey.png", "pal.png", "d.pgm"}) {
    SCOPED_TRACE(name);
    const RenderRun run =
        RunRender(dir.path(), {name, "-p", "pat.bmp", "-o", "out.ppm", "-q", "-z", "0.8"});
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    const std::string out = ReadFile(dir / "out.ppm");
    ASSERT_EQ(ReadPpm(out).width, kW);
    // Whole files are compared, header included, so one differing byte in any format fails.
    if (first.empty()) {
      first = out;
    } else {
      EXPECT_TRUE(out == first);
    }
  }
  // The PNG and BMP outputs hold the same picture as the PPM.
  const std::string rgb = ReadPpm(first).rgb;
  ASSERT_EQ(RunRender(dir.path(), {"grey.png", "-p", "pat.bmp", "-o", "out.png", "-q", "-z", "0.8"})
                .exitStatus,
            0);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  const std::string png = ReadFile(dir / "out.png");
  ASSERT_NE(png_image_begin_read_from_memory(&image, png.data(), png.size()), 0);
  // Before a format is set, image.format describes the file itself, so this checks that the PNG
  // was written with a palette. Asking for PNG_FORMAT_RGB afterwards makes libpng expand the
  // indices to colours.
  EXPECT_TRUE(image.format & PNG_FORMAT_FLAG_COLORMAP);
  image.format = PNG_FORMAT_RGB;
  std::string pixels(PNG_IMAGE_SIZE(image), '\0');
  ASSERT_NE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr), 0);
  EXPECT_TRUE(pixels == rgb);
  ASSERT_EQ(RunRender(dir.path(), {"grey.png", "-p", "pat.bmp", "-o", "out.bmp", "-q", "-z", "0.8"})
                .exitStatus,
            0);
  const std::string out = ReadFile(dir / "out.bmp");
  // BMP rows are padded to a multiple of 4 bytes, so 203 pixels take 204.
  const std::size_t rowBytes = (kW + 3) / 4 * 4;
  // The pixels start at 1078, after 54 bytes of headers and 256 table entries of 4 bytes each.
  ASSERT_EQ(out.size(), 1078 + rowBytes * kH);
  std::string fromBmp;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const auto index =
          static_cast<std::uint8_t>(out[1078 + static_cast<std::size_t>(kH - 1 - y) * rowBytes +
                                        static_cast<std::size_t>(x)]);
      // A table entry is stored blue, green, red, reserved; reading offsets 2, 1, 0 gives the
      // PPM's order.
      const std::size_t entry = 54 + 4 * std::size_t{index};
      fromBmp += {out[entry + 2], out[entry + 1], out[entry]};
    }
  }
  EXPECT_TRUE(fromBmp == rgb);
}

// The colours of a true-colour picture: every pixel takes the pattern column the link
// model (the plain re-implementation, run on column numbers) says, in the pattern row
// that repeats upward from the bottom.
void ExpectTrueColour(int width, int height, const char* symmetry, Symmetry sym, bool invert,
                      int repeat) {
  // The seed comes from the size, so a failing case gives the same depths and tile on every run.
  std::mt19937 rng(static_cast<unsigned>(width + height));
  const std::vector<Bytes> rows = RandomDepth(width, height, rng);
  constexpr int kPw = 120;
  constexpr int kPh = 7;
  Bytes tile(static_cast<std::size_t>(kPw * kPh * 3));  // top row first
  for (std::size_t i = 0; i < tile.size(); ++i) tile[i] = static_cast<std::uint8_t>(rng());
  TempDir dir;
  WriteFile(dir / "depth.png", Png(width, height, PNG_FORMAT_GRAY, Flat(rows)));
  WriteFile(dir / "photo.png", Png(kPw, kPh, PNG_FORMAT_RGB, tile));
  std::vector<std::string> args = {"depth.png", "-p",     "photo.png", "-o",
                                   "out.ppm",   "-q",     "-z",        "1.3",
                                   "-s",        symmetry, "-r",        std::to_string(repeat),
                                   "--magnify", "1"};
  if (invert) args.push_back("--invert");
  const RenderRun run = RunRender(dir.path(), args);
  // A failed ASSERT leaves only this helper, so the test still goes on to its next call.
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  const Ppm out = ReadPpm(ReadFile(dir / "out.ppm"));
  ASSERT_EQ(out.width, width);
  ASSERT_EQ(out.height, height);

  HiddenRowSettings s;
  s.zScale = 1.3;
  s.patternWidth = kPw;
  s.repeatScale = static_cast<std::int16_t>(repeat);
  s.symmetry = sym;
  s.hideType = invert ? HideType::kInvert : HideType::kNormal;
  // Each pattern pixel holds its own column number, so the reference row comes back as a list of
  // source columns instead of colours. This needs a pattern of at most 256 columns, as the numbers
  // are bytes.
  Bytes columns(kPw);
  for (int i = 0; i < kPw; ++i) columns[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  for (int y = 0; y < height; ++y) {
    // Rows wider than 2048 have a reference of their own; the test's widths of 2600 and 3001 take
    // that branch.
    const Bytes column = width <= 2048
                             ? ReferenceHiddenRow(rows[static_cast<std::size_t>(y)], columns, s)
                             : ReferenceWideRow(rows[static_cast<std::size_t>(y)], columns, s);
    const int fromBottom = height - 1 - y;
    // The bottom picture row takes the tile's last row and the tile repeats upward from there.
    // With 20 picture rows and 7 tile rows, y = 19 gives row 6, y = 13 gives row 0, and y = 12
    // starts again at row 6.
    const int patternRow = kPh - 1 - fromBottom % kPh;  // in the tile's top-first order
    for (int x = 0; x < width; ++x) {
      // Byte offset of the predicted colour in the tile: whole rows, then the column, times 3
      // bytes a pixel.
      const std::size_t at =
          (static_cast<std::size_t>(patternRow) * kPw + column[static_cast<std::size_t>(x)]) * 3;
      const std::size_t px =
          (static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)) * 3;
      ASSERT_EQ(out.rgb.compare(px, 3, reinterpret_cast<const char*>(tile.data() + at), 3), 0)
          << "pixel " << x << "," << y;
    }
  }
}

// The widths lie on both sides of 2048, and the repeats are either the pattern's full 120 columns
// or fewer. Each symmetry appears, with and without inversion overall.
TEST(RenderTrueColour, EveryPixelIsThePatternColourTheLinkModelPredicts) {
  ExpectTrueColour(333, 20, "symm", Symmetry::kSymm, false, 120);
  ExpectTrueColour(257, 9, "ltr", Symmetry::kLtr, true, 64);
  ExpectTrueColour(2600, 6, "rtl", Symmetry::kRtl, false, 100);
  ExpectTrueColour(3001, 5, "symm", Symmetry::kSymm, true, 31);
}

}  // namespace
}  // namespace veldan::test
