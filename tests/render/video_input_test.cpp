// veldan-render's depth frames from pictures (a pattern or a list), from 16-bit grey, and
// from videos cut short: the frames handed on in order with their depths, 16-bit grey
// mapped by the range of all frames, and every fault named with its file and frame.
#include <gtest/gtest.h>
#include <png.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "image/image_rows.h"
#include "image/video_reader.h"
#include "image/video_writer.h"
#include "render/depth_frames.h"
#include "render/frame_pattern.h"
#include "render/options.h"
#include "render/render_run.h"
#include "support/veldan_run.h"
#include "video_support.h"

namespace veldan::test {
namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 64;
constexpr int kFrames = 5;

// Frame `n`'s depths on a scale of 0..`top`: a ball moving right over a slope.
std::vector<std::uint32_t> BallFrame(int n, std::uint32_t top) {
  std::vector<std::uint32_t> depths;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const double r = std::hypot(x - 20.0 - 12 * n, y - kHeight / 2.0) / 18;
      const double share = r < 1 ? 0.4 + 0.6 * std::sqrt(1 - r * r) : 0.1 + 0.2 * y / kHeight;
      depths.push_back(static_cast<std::uint32_t>(std::lround(share * top)));
    }
  }
  return depths;
}

// A PGM of `depths` (maxval 255 or 65535, the samples big-endian).
std::string Pgm(const std::vector<std::uint32_t>& depths, std::uint32_t maxval, int width = kWidth,
                int height = kHeight) {
  std::string out = "P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n" +
                    std::to_string(maxval) + "\n";
  for (const std::uint32_t v : depths) {
    if (maxval > 255) out += static_cast<char>(v >> 8);
    out += static_cast<char>(v & 255);
  }
  return out;
}

// A 16-bit grey PNG of `depths`.
std::string Png16(const std::vector<std::uint32_t>& depths) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kWidth;
  image.height = kHeight;
  image.format = PNG_FORMAT_LINEAR_Y;
  const std::vector<std::uint16_t> samples(depths.begin(), depths.end());
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, samples.data(), 0, nullptr);
  std::string out(size, '\0');
  EXPECT_NE(png_image_write_to_memory(&image, out.data(), &size, 0, samples.data(), 0, nullptr), 0)
      << image.message;
  out.resize(size);
  return out;
}

std::size_t FilesIn(const std::filesystem::path& dir) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir),
                                                std::filesystem::directory_iterator()));
}

// Frames as pictures in several forms become a video whose every frame is, losslessly
// encoded, the video made of that frame's 8-bit depth map alone: the frames come in their
// order, each with its own depths, and 16-bit grey maps as its 8-bit equal does.
TEST(RenderVideoInput, PicturesBecomeAVideoFrameByFrame) {
  struct Case {
    std::string name;
    std::vector<std::string> args;  // the frames and any --fps
    std::string rate;
    std::uint32_t maxval;  // the frames' scale
    std::string (*file)(int n, const std::vector<std::uint32_t>& depths);
  };
  const auto pgm8 = [](int, const std::vector<std::uint32_t>& d) { return Pgm(d, 255); };
  const auto pgm16 = [](int, const std::vector<std::uint32_t>& d) { return Pgm(d, 65535); };
  const auto png16 = [](int, const std::vector<std::uint32_t>& d) { return Png16(d); };
  const std::vector<Case> cases = {
      {"frame%04d.pgm", {"frame%04d.pgm"}, "30/1", 255, pgm8},
      {"list",
       {"a0.pgm", "a1.pgm", "a2.pgm", "a3.pgm", "a4.pgm", "--fps", "12"},
       "12/1",
       255,
       pgm8},
      {"50%%-%d.pgm", {"50%%-%d.pgm", "--fps", "24"}, "24/1", 255, pgm8},
      {"sixteen%02d.png", {"sixteen%02d.png"}, "30/1", 40000, png16},
      {"wide%d.pgm", {"wide%d.pgm"}, "30/1", 65535, pgm16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // The depths span 10% to 100% of the scale over all frames: the range maps it to 0..255.
    const std::uint32_t low = c.maxval / 10;
    std::vector<std::vector<std::uint32_t>> frames;
    for (int n = 0; n < kFrames; ++n) frames.push_back(BallFrame(n, c.maxval));
    for (int n = 0; n < kFrames; ++n) {
      const std::string name = c.name == "list" ? c.args[static_cast<std::size_t>(n)]
                                                : ParseFramePattern(c.name).Name(n);
      WriteFile(dir / name, c.file(n, frames[n]));
      std::vector<std::uint32_t> eight;
      for (const std::uint32_t v : frames[n]) {
        eight.push_back(
            c.maxval == 255 ? v : ((v - low) * 255 + (c.maxval - low) / 2) / (c.maxval - low));
      }
      WriteFile(dir / ("one" + std::to_string(n) + ".pgm"), Pgm(eight, 255));
    }
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-o", "frames.mp4", "--crf", "0", "--seed", "3", "-q"});
    const RenderRun run = RunRender(dir.path(), args);
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    EXPECT_EQ(
        ProbeVideo(dir / "frames.mp4"),
        "codec_name=h264\nwidth=96\nheight=64\nr_frame_rate=" + c.rate + "\nnb_read_frames=5\n");
    const auto made = VideoLumas(dir / "frames.mp4");
    ASSERT_EQ(made.size(), static_cast<std::size_t>(kFrames));
    for (int n = 0; n < kFrames; ++n) {
      const std::string one = "one" + std::to_string(n);
      ASSERT_EQ(RunRender(dir.path(),
                          {one + ".pgm", "-o", one + ".mp4", "--crf", "0", "--seed", "3", "-q"})
                    .exitStatus,
                0);
      EXPECT_EQ(made[n], VideoLumas(dir / (one + ".mp4")).at(0)) << "frame " << n;
    }
  }
}

// 16-bit grey frames as pictures and as a lossless video: every frame's depths are the
// samples mapped by the lowest and highest of all frames, not by each frame's own.
TEST(RenderVideoInput, SixteenBitGreyIsMappedByTheRangeOfAllItsFrames) {
  TempDir dir;
  // Frame 0 spans 1000..1100, frame 1 1100..1255: 1000 maps to 0, 1255 to 255 in both.
  const std::vector<std::vector<std::uint32_t>> frames = {
      std::vector<std::uint32_t>(kWidth * kHeight, 1000),
      std::vector<std::uint32_t>(kWidth * kHeight, 1255)};
  auto first = frames[0];
  auto second = frames[1];
  for (int x = 0; x < kWidth; ++x) first[x] = 1100, second[x] = 1100;
  for (int n = 0; n < 2; ++n) {
    WriteFile(dir / ("p" + std::to_string(n) + ".pgm"), Pgm(n == 0 ? first : second, 65535));
    WriteFile(dir / ("q" + std::to_string(n) + ".png"), Png16(n == 0 ? first : second));
  }
  const std::string command = "ffmpeg -v error -framerate 30 -i '" + (dir / "p%d.pgm").string() +
                              "' -c:v ffv1 -pix_fmt gray16le '" + (dir / "g16.mkv").string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::uint8_t mid = (100 * 255 + 127) / 255;  // 1100
  for (const std::string input : {"p%d.pgm", "q%d.png", "g16.mkv"}) {
    SCOPED_TRACE(input);
    const std::atomic<bool> cancel{false};
    const auto source = OpenDepthFrames({(dir / input).string()}, DepthMode::kAuto, cancel);
    std::vector<std::uint8_t> depths;
    for (const std::uint8_t flat : {0, 255}) {
      ASSERT_TRUE(source->Next(depths));
      ASSERT_EQ(depths.size(), static_cast<std::size_t>(kWidth * kHeight));
      EXPECT_EQ(depths[0], mid);
      EXPECT_EQ(depths[kWidth - 1], mid);
      EXPECT_EQ(depths[kWidth], flat);
      EXPECT_EQ(depths.back(), flat);
    }
    EXPECT_FALSE(source->Next(depths));
  }
}

// A frame file: 96x64 in 16 bits, or "small" (48x32), "8" (of 8 bits) or "prime" (97x64).
std::string FrameOfKind(const std::string& kind) {
  if (kind == "small") return Pgm(std::vector<std::uint32_t>(48 * 32, 9), 65535, 48, 32);
  if (kind == "8") return Pgm(BallFrame(0, 255), 255);
  if (kind == "prime") return Pgm(std::vector<std::uint32_t>(97 * 64, 9), 255, 97, 64);
  return Pgm(BallFrame(1, 65535), 65535);
}

// What cannot be a video's frames is named with its file and frame, and leaves the earlier
// file of the output's name as it was and no other.
TEST(RenderVideoInput, FramesThatDoNotFitAreNamedAndLeaveNoFile) {
  struct Case {
    std::vector<std::string> frames;  // KIND/NAME: FrameOfKind(KIND), "cut" cut in half
    std::vector<std::string> args;
    int exit;
    std::string said;
  };
  const std::vector<Case> cases = {
      {{"f1.pgm", "f2.pgm", "small/f3.pgm"},
       {"f%d.pgm"},
       1,
       "f3.pgm: frame 3 is 48x32, the frames before it 96x64"},
      {{"a.pgm", "small/b.pgm"},
       {"a.pgm", "b.pgm"},
       1,
       "b.pgm: frame 2 is 48x32, the frames before it 96x64"},
      {{"w1.pgm", "8/w2.pgm"},
       {"w%d.pgm"},
       1,
       "w2.pgm: frame 2 is of 8-bit samples, the frames before it 16-bit grey"},
      {{"c1.pgm", "cut/c2.pgm"}, {"c%d.pgm"}, 1, "c2.pgm: truncated"},
      {{"n1.pgm"}, {"m%03d.pgm"}, 1, "m%03d.pgm: no frame: none of m000.pgm to m004.pgm is a file"},
      {{"f1.pgm"}, {"f%d%d.pgm"}, 2, "f%d%d.pgm: a pattern of frames takes one %d or %0Nd"},
      {{"f1.pgm"}, {"f%s.pgm"}, 2, "f%s.pgm: a pattern of frames takes one %d or %0Nd"},
      {{"f1.pgm"}, {"f%5d.pgm"}, 2, "f%5d.pgm: a pattern of frames takes one %d or %0Nd"},
      {{"f1.pgm"}, {"f1.pgm", "d.mp4"}, 2, "d.mp4: a depth video is given alone"},
      {{"prime/p.pgm"},
       {"p.pgm", "--tileable", "-r", "40"},
       1,
       "p.pgm: cannot be made tileable: its width of 97 pixels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    TempDir dir;
    for (std::string name : c.frames) {
      const std::string kind =
          name.find('/') == std::string::npos ? "" : name.substr(0, name.find('/'));
      name = name.substr(name.find('/') + 1);
      const std::string frame = FrameOfKind(kind);
      WriteFile(dir / name, kind == "cut" ? frame.substr(0, frame.size() / 2) : frame);
    }
    WriteFile(dir / "frames.mp4", "earlier");
    const std::size_t files = FilesIn(dir.path());
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-o", "frames.mp4", "-q"});
    const RenderRun run = RunRender(dir.path(), args);
    EXPECT_EQ(run.exitStatus, c.exit);
    EXPECT_NE(run.stderrText.find("veldan-render: " + c.said), std::string::npos) << run.stderrText;
    EXPECT_EQ(ReadFile(dir / "frames.mp4"), "earlier");
    EXPECT_EQ(FilesIn(dir.path()), files);
  }
}

// A depth video cut short in every container: the first missing frame named (or, an MP4
// that kept its index at its end, that it cannot be opened and why), exit 1, the earlier
// file of the output's name as it was, no other file.
TEST(RenderVideoInput, ACutVideoNamesTheFrameInEveryContainer) {
  struct Case {
    std::string file;
    std::string encoding;  // ffmpeg's options
    std::string said;      // a pattern
  };
  const std::vector<Case> cases = {
      {"index-at-end.mp4", "-c:v libx264 -pix_fmt yuv420p",
       "cannot open the video: .* \\(an MP4 or MOV file cut short loses the index written at "
       "its end, and then none of its frames can be read\\)"},
      {"faststart.mp4", "-c:v libx264 -pix_fmt yuv420p -movflags +faststart",
       "frame [0-9]+ of 60 is missing: the video is cut short"},
      {"fragments.mp4", "-c:v libx264 -pix_fmt yuv420p -movflags frag_keyframe+empty_moov",
       "frame [0-9]+ of about 60 is missing: the video is cut short"},
      {"h264.mkv", "-c:v libx264 -pix_fmt yuv420p",
       "frame [0-9]+ of about 60 is missing: the video is cut short"},
      {"vp9.webm", "-c:v libvpx-vp9 -deadline realtime",
       "frame [0-9]+ of about 60 is missing: the video is cut short"},
      {"grey16.mkv", "-c:v ffv1 -pix_fmt gray16le",
       "frame [0-9]+ of about 60 is missing: the video is cut short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TempDir dir;
    const std::string command = "ffmpeg -v error -f lavfi -i testsrc=s=160x120:r=30:d=2 " +
                                c.encoding + " '" + (dir / c.file).string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    ASSERT_EQ(RunRender(dir.path(), {c.file, "-o", "whole.mp4", "-q"}).exitStatus, 0);
    std::filesystem::remove(dir / "whole.mp4");
    const std::string whole = ReadFile(dir / c.file);
    WriteFile(dir / c.file, whole.substr(0, whole.size() / 2));
    WriteFile(dir / "hidden.mp4", "earlier");
    const RenderRun run = RunRender(dir.path(), {c.file, "-o", "hidden.mp4", "-q"});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_TRUE(
        std::regex_search(run.stderrText, std::regex("veldan-render: " + c.file + ": " + c.said)))
        << run.stderrText;
    EXPECT_EQ(ReadFile(dir / "hidden.mp4"), "earlier");
    EXPECT_EQ(FilesIn(dir.path()), 2u);
  }
}

// The pattern's files from the first of numbers 0 to 4 that is one, to the first gap.
TEST(FramePatternFiles, StartAtTheFirstOfZeroToFourAndEndAtAGap) {
  TempDir dir;
  for (const char* name : {"f0002.png", "f0003.png", "f0005.png", "x7.png", "%1.png"}) {
    WriteFile(dir / name, "");
  }
  const auto files = [&](const std::string& pattern) {
    std::vector<std::string> names;
    for (const std::string& f : PatternFiles(ParseFramePattern((dir / pattern).string()))) {
      names.push_back(std::filesystem::path(f).filename().string());
    }
    return names;
  };
  EXPECT_EQ(files("f%04d.png"), (std::vector<std::string>{"f0002.png", "f0003.png"}));
  EXPECT_EQ(files("%%%d.png"), (std::vector<std::string>{"%1.png"}));
  EXPECT_THROW(files("x%d.png"), ImageError);  // 7 is past the first numbers looked for
  EXPECT_EQ(ParseFramePattern("a%09d").Name(12), "a000000012");
  EXPECT_THROW(ParseFramePattern("a%010d"), UsageError);
  EXPECT_THROW(ParseFramePattern("plain.png"), UsageError);
}

}  // namespace
}  // namespace veldan::test
