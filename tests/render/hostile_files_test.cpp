// Damaged and hostile depth maps and patterns: a clear error naming the file, exit 1,
// and no output left behind; never a crash or a hang (the sanitizer build runs this too).
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <string>
#include <vector>

#include "render/render_run.h"
#include "support/test_bmp.h"
#include "support/veldan_run.h"

namespace veldan::test {
namespace {

// Makes a valid grey PNG, used whole as the good depth map and as the raw material for the damaged
// ones. The first write only measures the size, the second fills the buffer, and the string is
// then cut to the bytes written.
std::string GreyPng(int width, int height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_GRAY;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height));
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7);
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  std::string out(size, '\0');
  png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
  out.resize(size);
  return out;
}

// A file whose first IHDR says width x height (the CRC made right, so libpng reads on).
std::string ClaimedPng(std::uint32_t width, std::uint32_t height) {
  std::string png = GreyPng(4, 4);
  // Width and height are big-endian at bytes 16 and 20, after the 8-byte signature and the chunk's
  // length and type. A width of 100000 is written as 00 01 86 A0.
  for (int i = 0; i < 4; ++i) {
    png[16 + static_cast<std::size_t>(i)] = static_cast<char>(width >> (24 - 8 * i));
    png[20 + static_cast<std::size_t>(i)] = static_cast<char>(height >> (24 - 8 * i));
  }
  std::uint32_t c = 0xFFFFFFFFu;
  // A chunk's CRC covers its type and data but not its length: here 4 + 13 bytes, from 12 to 28.
  // It is stored right after them, at 29.
  for (std::size_t i = 12; i < 29; ++i) {
    c ^= static_cast<std::uint8_t>(png[i]);
    // The subtraction gives all ones when the low bit is set and zero otherwise, so the polynomial
    // is applied only for a set bit.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
  }
  c ^= 0xFFFFFFFFu;
  for (int i = 0; i < 4; ++i)
    png[29 + static_cast<std::size_t>(i)] = static_cast<char>(c >> (24 - 8 * i));
  return png;
}

// An empty string means that no sample could be made; the helpers below pass that on as an empty
// string and the test leaves those cases out.
std::string Jpeg(const std::filesystem::path& dir,
                 const std::string& how = "-size 16x8 gradient:") {
  // ImageMagick makes the sample; without it the JPEG cases are left out.
  const std::string command =
      "convert " + how + " '" + (dir / "made.jpg").string() + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) return "";
  std::string jpeg = ReadFile(dir / "made.jpg");
  std::filesystem::remove(dir / "made.jpg");
  return jpeg;
}

// Where the marker 0xFF `code` starts (its segment's length follows).
std::size_t MarkerAt(const std::string& jpeg, unsigned char code) {
  // The search begins after the two-byte start marker and looks at plain bytes without following
  // segment lengths, so it returns the first match wherever it lies.
  for (std::size_t i = 2; i + 1 < jpeg.size(); ++i) {
    if (jpeg[i] == '\xFF' && static_cast<unsigned char>(jpeg[i + 1]) == code) return i;
  }
  return std::string::npos;
}

// A colour JPEG whose frame and scan keep two of their three components: a
// 2-component file, in no colour space libjpeg knows.
std::string TwoComponents(std::string jpeg) {
  for (unsigned char code : {0xC0, 0xDA}) {
    const std::size_t at = MarkerAt(jpeg, code);
    if (at == std::string::npos) return "";
    // The frame's count follows the marker, length, precision, height and width (2 + 2 + 1 + 2 + 2
    // bytes); the scan's follows only the marker and length.
    const std::size_t count = at + (code == 0xC0 ? 9 : 4);  // Nf or Ns
    const std::size_t each = code == 0xC0 ? 3 : 2;
    jpeg[count] = 2;
    // Skips the count and two component entries, then removes the third: 3 bytes in the frame, 2
    // in the scan.
    jpeg.erase(count + 1 + 2 * each, each);
    // The segment's length has to shrink with it, or the reader would lose its place. It goes from
    // 17 to 14 in the frame and from 12 to 10 in the scan, so changing the low byte is enough.
    jpeg[at + 3] = static_cast<char>(static_cast<unsigned char>(jpeg[at + 3]) - each);
  }
  return jpeg;
}

// The progressive file's frame made to claim 65500 x 65500.
std::string ClaimedProgressive(std::string jpeg) {
  const std::size_t at = MarkerAt(jpeg, 0xC2);
  if (at == std::string::npos) return "";
  // Height is at 5 and width at 7 from the marker, both big-endian; 65500 is written as FF DC.
  for (std::size_t i : {at + 5, at + 7}) {
    jpeg[i] = static_cast<char>(65500 >> 8);
    jpeg[i + 1] = static_cast<char>(65500 & 0xFF);
  }
  return jpeg;
}

// Every bad file is tried both as the depth map and as the pattern, in one folder shared by all
// the cases, so an output left by one run would also fail the later ones.
TEST(RenderHostileFiles, EachIsAClearErrorWithNoOutput) {
  TempDir dir;
  const std::string png = GreyPng(40, 20);
  const std::string bmp =
      MakeTestBmp(40, 20, [](int x, int y) { return static_cast<std::uint8_t>(x ^ y); }).Bytes();
  TestBmp rle = MakeTestBmp(40, 20, [](int x, int) { return static_cast<std::uint8_t>(x); });
  rle.headers.info.biCompression = 1;
  const std::string rleBytes = rle.Bytes();
  std::string damagedPng = png;
  damagedPng[png.size() / 2] ^= 0x55;
  std::string hugeBmp = bmp;
  // The width is little-endian at byte 18, so its third byte adds 65,536 to the 40 already there.
  hugeBmp[20] = 1;  // 65,576 pixels wide
  // The text in says is looked for in the lowercased message, so it must be lower case itself. An
  // empty one accepts any wording, though the exit status and the file name are still checked.
  struct Case {
    const char* name;
    std::string bytes;
    const char* says;
  };
  // Some cases break the size limit, while others keep within it and promise more data than they
  // hold: huge.pgm claims 65535 x 65535 samples and has 100, and cut.ppm needs 48 bytes and has
  // 20.
  std::vector<Case> cases = {
      {"cut.png", png.substr(0, png.size() - 30), "png"},
      {"damaged.png", damagedPng, "png"},
      {"huge.png", ClaimedPng(100000, 100000), "too large: 100000x100000 (at most 65535"},
      {"wide.png", ClaimedPng(70000, 1), "too large"},
      {"header.png", png.substr(0, 20), "png"},
      {"cut.bmp", bmp.substr(0, bmp.size() - 41), "truncated"},
      {"huge.bmp", hugeBmp, "too large"},
      {"cut-rle.bmp", rleBytes.substr(0, rleBytes.size() - 50), "truncated"},
      {"huge.pgm", "P5\n65535 65535\n255\n" + std::string(100, 'x'), "truncated"},
      {"wide.pgm", "P5\n99999999 1\n255\n", "too large"},
      {"cut.ppm", "P6\n4 4\n255\n" + std::string(20, 'x'), "truncated"},
      {"plain.pgm", "P2\n3 3\n255\n1 2 3 4 x", "truncated"},
      {"empty.bmp", "", "empty"},
  };
  const std::string jpeg = Jpeg(dir.path());
  if (!jpeg.empty()) {
    std::string damagedJpeg = jpeg;
    for (std::size_t i = jpeg.size() / 2; i < jpeg.size() / 2 + 16; ++i) damagedJpeg[i] = '\xFF';
    cases.push_back({"cut.jpg", jpeg.substr(0, jpeg.size() / 2), "truncated"});
    cases.push_back({"damaged.jpg", damagedJpeg, ""});
    cases.push_back({"header.jpg", jpeg.substr(0, 30), ""});
  }
  // Cut short, yet ending in an end marker: libjpeg fills the rest with grey and
  // only warns.
  const std::string noise = Jpeg(dir.path(), "-size 64x64 plasma: -colorspace gray");
  if (!noise.empty()) {
    // Three tenths of the file followed by FF D9, the JPEG end marker.
    cases.push_back({"cut-eoi.jpg", noise.substr(0, noise.size() * 3 / 10) + "\xFF\xD9",
                     "damaged jpeg data, by row "});
  }
  const std::string two = TwoComponents(Jpeg(dir.path(), "-size 16x16 plasma:"));
  if (!two.empty()) cases.push_back({"two.jpg", two, "2 colour components"});
  const std::string huge =
      ClaimedProgressive(Jpeg(dir.path(), "-size 16x16 plasma: -interlace JPEG"));
  if (!huge.empty()) cases.push_back({"huge.jpg", huge, "progressive jpeg of 65500x65500"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir / c.name, c.bytes);
    for (const bool asPattern : {false, true}) {
      const std::vector<std::string> args =
          asPattern ? std::vector<std::string>{"good.png", "-p", c.name, "-o", "out.png", "-q"}
                    : std::vector<std::string>{c.name, "-p", "random", "-o", "out.png", "-q"};
      if (asPattern) WriteFile(dir / "good.png", png);
      const RenderRun run = RunRender(dir.path(), args);
      EXPECT_EQ(run.exitStatus, 1) << run.stderrText;
      // rfind with position 0 matches only at the very start, so the message must open with the
      // program and the bad file's name, even when good.png is the depth map.
      EXPECT_EQ(run.stderrText.rfind(std::string("veldan-render: ") + c.name + ": ", 0), 0u)
          << run.stderrText;
      std::string lower = run.stderrText;
      for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      EXPECT_NE(lower.find(c.says), std::string::npos) << run.stderrText;
      EXPECT_FALSE(std::filesystem::exists(dir / "out.png"));
      // A leading dot marks an unfinished output here, so none may remain after a failed run.
      for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        EXPECT_NE(e.path().filename().string()[0], '.') << "left behind: " << e.path();
      }
    }
  }
}

}  // namespace
}  // namespace veldan::test
