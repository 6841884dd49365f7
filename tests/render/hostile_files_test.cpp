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

// Fills a width x height grey picture with a repeating byte pattern and encodes it in memory, so
// the damaged variants below start from a PNG that is whole.
std::string GreyPng(int width, int height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_GRAY;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height));
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7);
  png_alloc_size_t size = 0;
  // With no buffer this call only reports the size needed; the second call does the writing and
  // sets size to the bytes used, hence the resize after it.
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  std::string out(size, '\0');
  png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
  out.resize(size);
  return out;
}

// A file whose first IHDR says width x height (the CRC made right, so libpng reads on).
std::string ClaimedPng(std::uint32_t width, std::uint32_t height) {
  // The 8-byte signature, the chunk length and the type come first, so IHDR's width sits at bytes
  // 16 to 19 and its height at 20 to 23, both big-endian.
  std::string png = GreyPng(4, 4);
  for (int i = 0; i < 4; ++i) {
    png[16 + static_cast<std::size_t>(i)] = static_cast<char>(width >> (24 - 8 * i));
    png[20 + static_cast<std::size_t>(i)] = static_cast<char>(height >> (24 - 8 * i));
  }
  std::uint32_t c = 0xFFFFFFFFu;
  // The CRC covers the chunk's type and its 13 data bytes, that is bytes 12 to 28, and is stored
  // big-endian right after them at 29 to 32. The length field at 8 to 11 is not part of it.
  for (std::size_t i = 12; i < 29; ++i) {
    c ^= static_cast<std::uint8_t>(png[i]);
    // The mask 0 - (c & 1) is all ones when the low bit is set and zero otherwise, so the
    // polynomial is applied without a branch.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
  }
  c ^= 0xFFFFFFFFu;
  for (int i = 0; i < 4; ++i)
    png[29 + static_cast<std::size_t>(i)] = static_cast<char>(c >> (24 - 8 * i));
  return png;
}

std::string Jpeg(const std::filesystem::path& dir) {
  // ImageMagick makes the sample; without it the JPEG cases are left out.
  const std::string command =
      "convert -size 16x8 gradient: '" + (dir / "made.jpg").string() + "' 2>/dev/null";
  // An empty string tells the caller to add no JPEG cases.
  if (std::system(command.c_str()) != 0) return "";
  std::string jpeg = ReadFile(dir / "made.jpg");
  std::filesystem::remove(dir / "made.jpg");
  return jpeg;
}

TEST(RenderHostileFiles, EachIsAClearErrorWithNoOutput) {
  TempDir dir;
  const std::string png = GreyPng(40, 20);
  const std::string bmp =
      MakeTestBmp(40, 20, [](int x, int y) { return static_cast<std::uint8_t>(x ^ y); }).Bytes();
  TestBmp rle = MakeTestBmp(40, 20, [](int x, int) { return static_cast<std::uint8_t>(x); });
  // 1 is BI_RLE8 in the BMP header.
  rle.headers.info.biCompression = 1;
  const std::string rleBytes = rle.Bytes();
  std::string damagedPng = png;
  // XOR with a non-zero mask is sure to change the byte, whatever it held.
  damagedPng[png.size() / 2] ^= 0x55;
  std::string hugeBmp = bmp;
  // Byte 20 is the third byte of the little-endian width that starts at offset 18, so setting it
  // to 1 adds 65,536 to the 40 already there.
  hugeBmp[20] = 1;  // 65,576 pixels wide
  struct Case {
    const char* name;
    std::string bytes;
    const char* says;
  };
  // The last field is sought in the lower-cased error text, so it must be lower case itself. An
  // empty one matches any text and leaves only the exit status, the file name and the leftovers to
  // be checked.
  std::vector<Case> cases = {
      {"cut.png", png.substr(0, png.size() - 30), "png"},
      {"damaged.png", damagedPng, "png"},
      {"huge.png", ClaimedPng(100000, 100000), "png"},
      {"wide.png", ClaimedPng(70000, 1), "png"},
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir / c.name, c.bytes);
    // Each file is tried first as the depth map and then as the pattern beside a good depth map,
    // where the error must still name the bad file.
    for (const bool asPattern : {false, true}) {
      const std::vector<std::string> args =
          asPattern ? std::vector<std::string>{"good.png", "-p", c.name, "-o", "out.png", "-q"}
                    : std::vector<std::string>{c.name, "-p", "random", "-o", "out.png", "-q"};
      if (asPattern) WriteFile(dir / "good.png", png);
      const RenderRun run = RunRender(dir.path(), args);
      EXPECT_EQ(run.exitStatus, 1) << run.stderrText;
      // rfind with position 0 can only match at the very start, so the message has to begin with
      // the program's name and the file's.
      EXPECT_EQ(run.stderrText.rfind(std::string("veldan-render: ") + c.name + ": ", 0), 0u)
          << run.stderrText;
      std::string lower = run.stderrText;
      // tolower is undefined for negative values, which a plain char may hold, hence the cast to
      // unsigned char first.
      for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      EXPECT_NE(lower.find(c.says), std::string::npos) << run.stderrText;
      EXPECT_FALSE(std::filesystem::exists(dir / "out.png"));
      // A name with a leading dot counts as a leftover. RunRender has removed its own
      // .render-stderr by now, so that file does not trip the check.
      for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        EXPECT_NE(e.path().filename().string()[0], '.') << "left behind: " << e.path();
      }
    }
  }
}

}  // namespace
}  // namespace veldan::test
