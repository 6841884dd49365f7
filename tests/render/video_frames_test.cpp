// veldan-render with a depth video and the options a still takes: every frame of the
// video is the picture veldan-render makes of that frame's depths as a still, with the
// same --algorithm, --oversample or --view. The videos are lossless (-crf 0, 4:4:4) and
// the stills coded through the same colour conversion, so that frames and stills match.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "image/video_writer.h"
#include "render/render_run.h"
#include "support/veldan_run.h"
#include "video_support.h"

namespace veldan::test {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 180;
constexpr int kFrames = 8;

// Frame `n`'s depths: a sphere moving 16 pixels a frame over a flat background.
Luma SphereDepths(int n) {
  Luma depths(static_cast<std::size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const double r = std::hypot(x - (90 + 16.0 * n), y - kHeight / 2.0) / 50;
      depths[static_cast<std::size_t>(y) * kWidth + x] =
          static_cast<std::uint8_t>(std::lround(r < 1 ? 40 + 100 * std::sqrt(1 - r * r) : 20));
    }
  }
  return depths;
}

// The depth video, and each frame's depths as it decodes, kept as depthN.pgm.
void WriteDepths(const TempDir& dir) {
  VideoWriter writer((dir / "depth.mp4").string(),
                     VideoSettings{kWidth, kHeight, 30, 0, false, false});
  for (int n = 0; n < kFrames; ++n) {
    Luma depths = SphereDepths(n);
    std::vector<std::uint8_t> rgb;
    for (const std::uint8_t v : depths) rgb.insert(rgb.end(), {v, v, v});
    writer.Add(rgb);
  }
  writer.Commit();
  const std::vector<Luma> decoded = VideoLumas(dir / "depth.mp4");
  ASSERT_EQ(decoded.size(), static_cast<std::size_t>(kFrames));
  for (int n = 0; n < kFrames; ++n) {
    WritePgm(dir / ("depth" + std::to_string(n) + ".pgm"), kWidth, kHeight, decoded[n]);
  }
}

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// The still of frame `n`'s depths with `flags`, coded as a frame is.
Luma Still(const TempDir& dir, int n, const std::vector<std::string>& flags) {
  const std::string name = "still" + std::to_string(n) + ".png";
  const RenderRun run = RunRender(
      dir.path(),
      With({"depth" + std::to_string(n) + ".pgm", "-o", name, "--seed", "3", "-q"}, flags));
  EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
  return CodedStill(dir / name, dir / "still.mp4");
}

TEST(VideoFrames, EveryFrameIsTheStillOfItsDepths) {
  TempDir dir;
  WriteDepths(dir);
  struct Case {
    std::vector<std::string> flags;
    int width;
  };
  const std::vector<Case> cases = {
      {{"--algorithm", "hsr"}, kWidth},
      {{"--oversample", "2"}, kWidth},
      {{"--view", "anaglyph"}, kWidth},
      {{"--view", "cross", "--separation", "12"}, 2 * kWidth},
      {{"--view", "pair", "--pair-width", "half"}, kWidth},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags[0] + " " + c.flags[1]);
    const RenderRun run = RunRender(dir.path(), With({"depth.mp4", "-o", "out.mp4", "--crf", "0",
                                                      "--chroma", "444", "--seed", "3", "-q"},
                                                     c.flags));
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    EXPECT_EQ(ProbeVideo(dir / "out.mp4"), "codec_name=h264\nwidth=" + std::to_string(c.width) +
                                               "\nheight=180\nr_frame_rate=30/1\nnb_read_frames=" +
                                               std::to_string(kFrames) + "\n");
    const std::vector<Luma> frames = VideoLumas(dir / "out.mp4");
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(kFrames));
    for (const int n : {0, kFrames - 1}) {
      EXPECT_GE(ShareWithin(frames[n], Still(dir, n, c.flags), 1), 0.999) << "frame " << n;
    }
    // The measure tells a frame made without the option from one made with it.
    if (c.flags[0] == "--algorithm") {
      EXPECT_LT(ShareWithin(frames[0], Still(dir, 0, {}), 1), 0.9);
    }
  }
}

// The wiggle's viewpoint moves every --delay (100 ms: three frames at 30 a second), from
// the left view to the right and back: the halves of a still pair.
TEST(VideoFrames, AWiggleTurnsEveryDelay) {
  TempDir dir;
  WriteDepths(dir);
  const RenderRun run = RunRender(dir.path(), {"depth.mp4", "--view", "wiggle", "-o", "wiggle.mp4",
                                               "--crf", "0", "--chroma", "444", "-q"});
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  const std::vector<Luma> frames = VideoLumas(dir / "wiggle.mp4");
  ASSERT_EQ(frames.size(), static_cast<std::size_t>(kFrames));
  for (const int n : {0, 2, 3, 5, 6}) {
    SCOPED_TRACE("frame " + std::to_string(n));
    const Luma pair = Still(dir, n, {"--view", "pair"});
    const bool right = n / 3 == 1;
    Luma half;
    for (int y = 0; y < kHeight; ++y) {
      const auto row =
          pair.begin() + static_cast<std::ptrdiff_t>(y) * 2 * kWidth + (right ? kWidth : 0);
      half.insert(half.end(), row, row + kWidth);
    }
    EXPECT_GE(ShareWithin(frames[n], half, 1), 0.999);
  }
}

// Every frame's render would warn alike, one frame at a time or several at once (hsr).
TEST(VideoFrames, AWarningIsToldOnceForTheVideo) {
  TempDir dir;
  WriteDepths(dir);
  for (const std::string algorithm : {"classic", "hsr"}) {
    SCOPED_TRACE(algorithm);
    const RenderRun run = RunRender(dir.path(), {"depth.mp4", "-o", "out.mp4", "-z", "2", "-r",
                                                 "30", "--algorithm", algorithm, "-q"});
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    const std::string told = "depth.mp4: depths up to 140 shift up to 280 pixels";
    const std::size_t first = run.stderrText.find(told);
    EXPECT_NE(first, std::string::npos) << run.stderrText;
    EXPECT_EQ(run.stderrText.find(told, first + 1), std::string::npos) << run.stderrText;
  }
}

}  // namespace
}  // namespace veldan::test
