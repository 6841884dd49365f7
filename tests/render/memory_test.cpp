// Any size, streamed by rows: a 16,384 x 16,384 picture renders in a memory that
// grows with the width and the threads, not with the height; an animation that
// turns the palette holds its one picture, not one a frame.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "support/veldan_run.h"

namespace veldan::test {
namespace {

// An RLE8 depth map of width x height: a few runs per row (steps that move with the
// row), small on disk however large the picture.
std::string Rle8DepthMap(int width, int height) {
  std::string rows;
  for (int y = 0; y < height; ++y) {
    int x = 0;
    while (x < width) {
      const int count = std::min(255, width - x);
      rows += static_cast<char>(count);
      rows += static_cast<char>(((x + y) / 1024 * 16) % 200);
      x += count;
    }
    rows += std::string("\0\0", 2);
  }
  rows += std::string("\0\1", 2);
  auto u32 = [](std::uint32_t v) {
    std::string b(4, '\0');
    for (int i = 0; i < 4; ++i) b[static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
    return b;
  };
  std::string file =
      "BM" + u32(static_cast<std::uint32_t>(1078 + rows.size())) + u32(0) + u32(1078);
  file +=
      u32(40) + u32(static_cast<std::uint32_t>(width)) + u32(static_cast<std::uint32_t>(height));
  file += std::string("\1\0\x08\0", 4) + u32(1) + u32(static_cast<std::uint32_t>(rows.size())) +
          u32(0) + u32(0) + u32(256) + u32(0);
  std::string table;
  for (int i = 0; i < 256; ++i)
    table += std::string{static_cast<char>(i), static_cast<char>(i), static_cast<char>(i), 0};
  return file + table + rows;
}

// Peak resident memory of one run, in kilobytes; -1 when it failed.
long PeakKilobytes(const std::filesystem::path& dir, const std::vector<std::string>& args) {
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(dir.c_str()) != 0) _exit(99);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    std::vector<char*> argv{const_cast<char*>("veldan-render")};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(VELDAN_RENDER_BINARY, argv.data());
    _exit(98);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  return usage.ru_maxrss;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
constexpr bool kSanitized = false;
#endif

TEST(RenderMemory, A16384SquarePictureNeedsLessThan64Megabytes) {
  // The sanitizers' shadow memory is no measure of the program's own.
  if (kSanitized) GTEST_SKIP() << "peak memory is measured in the plain build";
  TempDir dir;
  WriteFile(dir / "huge.bmp", Rle8DepthMap(16384, 16384));
  for (const char* format : {"bmp", "ppm"}) {
    SCOPED_TRACE(format);
    const long peak = PeakKilobytes(dir.path(), {"huge.bmp", "-p", "random", "--seed", "1", "-o",
                                                 "-", "-f", format, "-q", "-j", "8"});
    ASSERT_GT(peak, 0);
    EXPECT_LT(peak, 64 * 1024) << peak << " KB";
    std::printf("peak with %s out: %ld KB\n", format, peak);
  }
}

TEST(RenderMemory, PaletteCyclingKeepsOnePictureHoweverManyFrames) {
  if (kSanitized) GTEST_SKIP() << "peak memory is measured in the plain build";
  TempDir dir;
  // The frames go to the null device through a name that ends in .gif.
  std::filesystem::create_symlink("/dev/null", dir / "cycle.gif");
  long peaks[2] = {};
  const char* counts[2] = {"2", "256"};
  for (int i = 0; i < 2; ++i) {
    peaks[i] =
        PeakKilobytes(dir.path(), {"--shape", "sphere", "--size", "1000x1000", "-p", "random",
                                   "--seed", "1", "--palette", "random=4", "--animate", "--frames",
                                   counts[i], "-o", "cycle.gif", "-q", "-j", "4"});
    ASSERT_GT(peaks[i], 0);
    std::printf("peak with %s frames of 1000x1000: %ld KB\n", counts[i], peaks[i]);
  }
  // 254 more frames of a megabyte each would be 254 MB more.
  EXPECT_LT(peaks[1], peaks[0] + 8 * 1024) << peaks[0] << " KB, then " << peaks[1] << " KB";
  EXPECT_LT(peaks[1], 64 * 1024);
}

}  // namespace
}  // namespace veldan::test
