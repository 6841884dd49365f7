// veldan-render --animate into a video: the palette cycling of one depth map, or a frame
// for each depth map, at --fps or a frame every --delay; and what it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "render/render_run.h"
#include "support/test_meshes.h"
#include "support/veldan_run.h"
#include "video_support.h"

namespace veldan::test {
namespace {

constexpr const char* kLossless[] = {"--crf", "0", "--chroma", "444", "-q"};

std::vector<std::string> Args(std::vector<std::string> args) {
  args.insert(args.end(), std::begin(kLossless), std::end(kLossless));
  return args;
}

TEST(VideoAnimate, PaletteCyclingTurnsTheWalkOverItsFrames) {
  TempDir dir;
  const std::vector<std::string> shape = {"--shape", "sphere",    "--size",   "320x240", "-p",
                                          "random",  "--palette", "random=5", "--seed",  "4"};
  std::vector<std::string> animate = shape;
  animate.insert(animate.end(), {"--animate", "--frames", "8", "-o", "cycle.mp4"});
  const RenderRun run = RunRender(dir.path(), Args(animate));
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  // --delay's default of 100 ms: ten frames a second.
  EXPECT_EQ(ProbeVideo(dir / "cycle.mp4"),
            "codec_name=h264\nwidth=320\nheight=240\nr_frame_rate=10/1\nnb_read_frames=8\n");
  std::vector<std::string> still = shape;
  still.insert(still.end(), {"-o", "still.png", "-q"});
  ASSERT_EQ(RunRender(dir.path(), still).exitStatus, 0);
  const std::vector<Luma> frames = VideoLumas(dir / "cycle.mp4");
  ASSERT_EQ(frames.size(), 8u);
  EXPECT_GE(ShareWithin(frames[0], CodedStill(dir / "still.png", dir / "coded.mp4"), 1), 0.999);
  // Half way round the walk most dots show another colour.
  EXPECT_LT(ShareWithin(frames[0], frames[4], 1), 0.5);
}

TEST(VideoAnimate, DepthMapsBecomeAFrameEach) {
  TempDir dir;
  const std::vector<std::string> maps = {"a.pgm", "b.pgm", "c.pgm"};
  for (std::size_t k = 0; k < maps.size(); ++k) {
    // A square nearer the farther right it stands.
    Luma depths(160 * 120, 10);
    for (int y = 30; y < 90; ++y) {
      for (int x = 20 + 40 * static_cast<int>(k); x < 80 + 40 * static_cast<int>(k); ++x) {
        depths[static_cast<std::size_t>(y) * 160 + x] = 90;
      }
    }
    WritePgm(dir / maps[k], 160, 120, depths);
  }
  const RenderRun run = RunRender(dir.path(), Args({"a.pgm", "b.pgm", "c.pgm", "--animate", "--fps",
                                                    "5", "--seed", "2", "-o", "steps.mp4"}));
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  EXPECT_EQ(ProbeVideo(dir / "steps.mp4"),
            "codec_name=h264\nwidth=160\nheight=120\nr_frame_rate=5/1\nnb_read_frames=3\n");
  const std::vector<Luma> frames = VideoLumas(dir / "steps.mp4");
  ASSERT_EQ(frames.size(), 3u);
  for (std::size_t k = 0; k < maps.size(); ++k) {
    ASSERT_EQ(RunRender(dir.path(), {maps[k], "-o", "still.png", "--seed", "2", "-q"}).exitStatus,
              0);
    EXPECT_GE(ShareWithin(frames[k], CodedStill(dir / "still.png", dir / "coded.mp4"), 1), 0.999)
        << maps[k];
  }
}

// As in a GIF, frame k is the still at the turn of k / N of a round (and fitted to the
// sphere every turn fits in).
TEST(VideoAnimate, ATurntableIsAFrameAtEachTurn) {
  TempDir dir;
  TestMesh box = Cube();
  for (auto& v : box.vertices) v[0] *= 2;  // longer than deep: every turn looks different
  WriteFile(dir / "box.stl", BinaryStl(box));
  const std::vector<std::string> common = {"box.stl", "--size", "160x100", "-p",
                                           "random",  "--seed", "7"};
  std::vector<std::string> args = common;
  args.insert(args.end(), {"--animate", "--turntable", "6", "--rotate", "20,0,0", "-o", "t.webm"});
  const RenderRun run = RunRender(dir.path(), Args(args));
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  EXPECT_EQ(ProbeVideo(dir / "t.webm"),
            "codec_name=vp9\nwidth=160\nheight=100\nr_frame_rate=10/1\nnb_read_frames=6\n");
  const std::vector<Luma> frames = VideoLumas(dir / "t.webm");
  ASSERT_EQ(frames.size(), 6u);
  for (int k : {1, 4}) {
    std::vector<std::string> still = common;
    still.insert(still.end(), {"--fit", "sphere", "--rotate", "20," + std::to_string(60 * k) + ",0",
                               "-o", "still.png", "-q"});
    ASSERT_EQ(RunRender(dir.path(), still).exitStatus, 0);
    const Luma coded = CodedStill(dir / "still.png", dir / "coded.mp4");
    // VP9 at --crf 0 is near, not wholly, lossless.
    EXPECT_GE(ShareWithin(frames[k], coded, 12), 0.99) << "frame " << k;
    EXPECT_LT(ShareWithin(frames[k - 1], coded, 12), 0.9) << "frame " << k - 1;
  }
}

// Each refusal names what is wrong and leaves no file.
TEST(VideoAnimate, WhatCannotBeAVideoIsTold) {
  TempDir dir;
  WritePgm(dir / "big.pgm", 160, 120, Luma(160 * 120, 50));
  WritePgm(dir / "small.pgm", 80, 60, Luma(80 * 60, 50));
  struct Case {
    std::vector<std::string> args;
    int exit;
    std::string told;
  };
  const std::vector<Case> cases = {
      {{"big.pgm", "small.pgm", "--animate", "-o", "out.mp4"},
       1,
       "small.pgm: is 80x60: the video's frames are 160x120"},
      {{"big.pgm", "small.pgm", "--animate", "--fps", "5", "--delay", "50", "-o", "out.webm"},
       2,
       "--delay and --fps both time a video's frames"},
      {{"clip.mp4", "--animate", "-o", "out.webm"}, 2, "clip.mp4 is a video already"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.told);
    const RenderRun run = RunRender(dir.path(), c.args);
    EXPECT_EQ(run.exitStatus, c.exit);
    EXPECT_NE(run.stderrText.find(c.told), std::string::npos) << run.stderrText;
    EXPECT_FALSE(std::filesystem::exists(dir / "out.mp4"));
    EXPECT_FALSE(std::filesystem::exists(dir / "out.webm"));
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            2);
}

}  // namespace
}  // namespace veldan::test
