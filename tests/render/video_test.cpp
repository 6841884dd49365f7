// veldan-render with a depth video: a sphere moving across a still background, written
// with the same video libraries, made into an MP4 and a WebM; the videos read back
// for their frames, size and rate, their frames revealed against the depth frames, and
// the still rows measured for flicker.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "image/image_rows.h"
#include "image/video_reader.h"
#include "image/video_writer.h"
#include "render/render_run.h"
#include "render/reveal.h"
#include "support/veldan_run.h"
#include "video_support.h"

namespace veldan::test {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFrames = 60;  // two seconds at 30 frames a second
constexpr int kRadius = 150;
constexpr int kTop = kHeight / 2 - kRadius;  // the rows the sphere crosses
constexpr int kBottom = kHeight / 2 + kRadius;

// Frame `n`'s depths: the sphere's centre moves 12 pixels a frame over a flat background.
std::vector<std::uint8_t> SphereFrame(int n) {
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kWidth) * kHeight * 3);
  const double cx = 250 + 12.0 * n;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const double r = std::hypot(x - cx, y - kHeight / 2.0) / kRadius;
      const double depth = r < 1 ? 40 + 100 * std::sqrt(1 - r * r) : 20;
      const auto v = static_cast<std::uint8_t>(std::lround(depth));
      const std::size_t i = (static_cast<std::size_t>(y) * kWidth + x) * 3;
      rgb[i] = rgb[i + 1] = rgb[i + 2] = v;
    }
  }
  return rgb;
}

void WriteDepthVideo(const std::filesystem::path& path) {
  VideoWriter writer(path.string(), VideoSettings{kWidth, kHeight, 30, 0, false, false});
  for (int n = 0; n < kFrames; ++n) writer.Add(SphereFrame(n));
  writer.Commit();
}

// The renders' repeat: the random pattern's width.
constexpr int kRepeat = 100;

// Pearson correlation of the revealed separations with the depths, a repeat in from the
// sides; the reveal told the render's repeat (`repeatHint`) or searching blind (0).
double RevealedAgainst(const std::vector<std::uint8_t>& luma,
                       const std::vector<std::uint8_t>& depth, int repeatHint) {
  RgbPicture picture{kWidth, kHeight, {}};
  for (const std::uint8_t v : luma) picture.rgb.insert(picture.rgb.end(), {v, v, v});
  const std::atomic<bool> cancel{false};
  RevealSettings settings;
  settings.anchor = RevealSettings::Anchor::kSymm;  // the renderer links from the centre
  settings.repeatHint = repeatHint;
  const Revealed revealed = Reveal(picture, settings, cancel, [](double) {});
  constexpr int kMargin = 160;
  double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0, n = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = kMargin; x < kWidth - kMargin; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * kWidth + x;
      const double a = depth[i];
      const double b = revealed.grey[i];
      sa += a, sb += b, saa += a * a, sbb += b * b, sab += a * b, n += 1;
    }
  }
  return (n * sab - sa * sb) / std::sqrt((n * saa - sa * sa) * (n * sbb - sb * sb));
}

// The share of the pixels in the rows outside [top, bottom) that change by at most 12 grey
// levels from `a` to `b`.
double StillShare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int top,
                  int bottom, bool inside = false) {
  double still = 0, n = 0;
  for (int y = 0; y < kHeight; ++y) {
    if ((y >= top && y < bottom) != inside) continue;
    for (int x = 0; x < kWidth; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * kWidth + x;
      still += std::abs(a[i] - b[i]) <= 12;
      n += 1;
    }
  }
  return still / n;
}

TEST(RenderVideo, ADepthVideoBecomesAnMp4AndAWebmThatRevealAndStayStill) {
  TempDir dir;
  WriteDepthVideo(dir / "depth.mp4");
  const auto depths = VideoLumas(dir / "depth.mp4");
  ASSERT_EQ(depths.size(), static_cast<std::size_t>(kFrames));
  struct Case {
    std::string output;
    std::string codec;
  };
  for (const Case& c : {Case{"hidden.mp4", "h264"}, Case{"hidden.webm", "vp9"}}) {
    SCOPED_TRACE(c.output);
    const RenderRun run = RunRender(dir.path(), {"depth.mp4", "-o", c.output, "--seed", "3", "-q"});
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    EXPECT_EQ(ProbeVideo(dir / c.output), "codec_name=" + c.codec +
                                              "\nwidth=1280\nheight=720\nr_frame_rate=30/1\n"
                                              "nb_read_frames=60\n");
    const auto frames = VideoLumas(dir / c.output);
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(kFrames));
    // Every frame sampled reveals, the sphere at the left, crossing the middle and at the
    // right. The codec codes alike the blocks whose pixels repeat a multiple of four apart:
    // in a decoded frame twice the background's separation of 98 (196) matches better than
    // the separation itself, and the reveal searching blind may take twice or three times
    // it for the far plane (then the middle frames read at r = 0.2 to 0.3; printed). Told
    // the render's repeat, as --reveal -r is, it searches half to twice that.
    for (const int n : {0, 15, 29, 44, 59}) {
      const double r = RevealedAgainst(frames[n], depths[n], kRepeat);
      EXPECT_GE(r, 0.9) << "frame " << n;
      std::printf("  %s frame %d: r = %.4f (searched blind: %.4f)\n", c.output.c_str(), n, r,
                  RevealedAgainst(frames[n], depths[n], 0));
    }
    double worst = 1, crossed = 0;
    for (int n = 1; n < kFrames; ++n) {
      worst = std::min(worst, StillShare(frames[n - 1], frames[n], kTop, kBottom));
      crossed += 1 - StillShare(frames[n - 1], frames[n], kTop, kBottom, true);
    }
    EXPECT_GE(worst, 0.99);
    std::printf(
        "  %s: still rows, worst share unchanged %.4f; rows crossed, mean share changed %.4f\n",
        c.output.c_str(), worst, crossed / (kFrames - 1));
  }
  // A pattern drawn anew for every frame (another seed) flickers by the same measure.
  ASSERT_EQ(RunRender(dir.path(), {"depth.mp4", "-o", "other.mp4", "--seed", "4", "-q"}).exitStatus,
            0);
  const auto ours = VideoLumas(dir / "hidden.mp4");
  const auto other = VideoLumas(dir / "other.mp4");
  EXPECT_LT(StillShare(ours[10], other[11], kTop, kBottom), 0.99);
}

TEST(RenderVideo, ABrokenDepthVideoIsToldAndLeavesNoFile) {
  TempDir dir;
  WriteDepthVideo(dir / "depth.mp4");
  const std::string whole = ReadFile(dir / "depth.mp4");
  WriteFile(dir / "cut.mp4", whole.substr(0, whole.size() / 2));
  WriteFile(dir / "hidden.mp4", "earlier");
  const RenderRun run = RunRender(dir.path(), {"cut.mp4", "-o", "hidden.mp4", "-q"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.stderrText.find("cut.mp4: "), std::string::npos) << run.stderrText;
  EXPECT_EQ(ReadFile(dir / "hidden.mp4"), "earlier");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            3);
}

// Two raw H.264 streams of different sizes one after the other: the decoder takes the
// second size on, and its frames are refused, named, rather than handed on at the wrong size.
TEST(RenderVideo, AFrameThatChangesTheVideosSizeIsNamed) {
  TempDir dir;
  for (const char* size : {"64x48", "32x24"}) {
    const std::string command = "ffmpeg -v error -f lavfi -i testsrc=size=" + std::string(size) +
                                ":rate=10 -frames:v 3 -c:v libx264 -pix_fmt yuv420p '" +
                                (dir / size).string() + ".h264'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  WriteFile(dir / "both.h264", ReadFile(dir / "64x48.h264") + ReadFile(dir / "32x24.h264"));
  VideoReader reader((dir / "both.h264").string());
  ASSERT_EQ(reader.Width(), 64);
  std::vector<std::uint8_t> frame;
  int read = 0;
  try {
    while (reader.Next(frame)) {
      ASSERT_EQ(frame.size(), 64u * 48u);
      ++read;
    }
    ADD_FAILURE() << "the second size was not told";
  } catch (const ImageError& error) {
    EXPECT_EQ(std::string(error.what()), "frame 4 changes the video's size");
  }
  EXPECT_EQ(read, 3);
  EXPECT_EQ(reader.Width(), 64);
}

// H.264's 4:2:0 takes even sizes only: an odd depth video still makes an MP4, a pixel
// wider and taller with its last column and row repeated; a WebM keeps the odd size.
TEST(RenderVideo, AnOddSizedDepthVideoMakesBothVideos) {
  TempDir dir;
  {
    VideoWriter writer((dir / "odd.webm").string(), VideoSettings{201, 117, 10, 0, false, false});
    const std::vector<std::uint8_t> flat(201 * 117 * 3, 30);
    for (int n = 0; n < 3; ++n) writer.Add(flat);
    writer.Commit();
  }
  struct Case {
    std::string output;
    std::string size;
  };
  for (const Case& c : {Case{"hidden.mp4", "width=202\nheight=118\n"},
                        Case{"hidden.webm", "width=201\nheight=117\n"}}) {
    SCOPED_TRACE(c.output);
    const RenderRun run = RunRender(dir.path(), {"odd.webm", "-o", c.output, "-q"});
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    EXPECT_NE(ProbeVideo(dir / c.output).find(c.size), std::string::npos)
        << ProbeVideo(dir / c.output);
    EXPECT_EQ(VideoLumas(dir / c.output).size(), 3u);
  }
}

// A depth video is read as a file of the containers videos come in: a playlist naming other
// files or addresses is refused, and a name with a colon in it is a file's, not a protocol's.
TEST(RenderVideo, OnlyVideoFilesAreRead) {
  TempDir dir;
  {
    VideoWriter writer((dir / "a:b.webm").string(), VideoSettings{64, 48, 10, 0, false, false});
    for (int n = 0; n < 2; ++n) writer.Add(std::vector<std::uint8_t>(64 * 48 * 3, 30));
    writer.Commit();
  }
  WriteFile(dir / "list.mp4", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nfile:" +
                                  (dir / "a:b.webm").string() + "\n#EXT-X-ENDLIST\n");
  struct Case {
    std::string input;
    int exitStatus;
    std::string told;
  };
  for (const Case& c : {Case{"list.mp4", 1, "list.mp4: is not a video in a container read here"},
                        Case{"a:b.webm", 0, ""}}) {
    SCOPED_TRACE(c.input);
    const RenderRun run = RunRender(dir.path(), {c.input, "-o", "hidden.mp4", "-q"});
    EXPECT_EQ(run.exitStatus, c.exitStatus) << run.stderrText;
    EXPECT_NE(run.stderrText.find(c.told), std::string::npos) << run.stderrText;
  }
}

// The size of the new file a run is writing beside its output, 0 while there is none.
std::uintmax_t TemporarySize(const std::filesystem::path& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(entry.path(), error);
    if (entry.path().filename().string().rfind(".veldan-", 0) == 0 && !error) return size;
  }
  return 0;
}

TEST(RenderVideo, SigintHalfWayLeavesNoFile) {
  TempDir dir;
  WriteDepthVideo(dir / "depth.mp4");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(99);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDERR_FILENO);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGINT, SIG_DFL);
    execl(VELDAN_RENDER_BINARY, "veldan-render", "depth.mp4", "-o", "hidden.mp4", "-j", "1", "-q",
          static_cast<char*>(nullptr));
    _exit(95);
  }
  // Half way: the new file holds about half of the four megabytes the finished video takes.
  const auto started = std::chrono::steady_clock::now();
  while (TemporarySize(dir.path()) < 2'000'000 &&
         std::chrono::steady_clock::now() - started < std::chrono::seconds(20)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, WNOHANG), 0) << "the render ended before the signal";
  kill(child, SIGINT);
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 130);
  EXPECT_FALSE(std::filesystem::exists(dir / "hidden.mp4"));
  EXPECT_EQ(TemporarySize(dir.path()), 0u);
}

}  // namespace
}  // namespace veldan::test
