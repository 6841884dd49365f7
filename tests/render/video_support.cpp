/*
 * Reduces videos and stills to plain luma arrays and scores how closely two of them agree. A still
 * goes through the encoder and back through the same reader as a video, so both sides carry the
 * same conversion losses. Stream properties come from ffprobe instead.
 */
#include "video_support.h"

#include <cstdio>
#include <cstdlib>

#include "image/video_reader.h"
#include "image/video_writer.h"
#include "render/rgb_picture.h"
#include "support/veldan_run.h"

namespace veldan::test {

std::vector<Luma> VideoLumas(const std::filesystem::path& path) {
  VideoReader reader(path.string());
  std::vector<Luma> frames;
  Luma frame;
  while (reader.Next(frame)) frames.push_back(frame);
  return frames;
}

Luma CodedStill(const std::filesystem::path& path, const std::filesystem::path& scratch) {
  const RgbPicture picture = ReadRgbPicture(path.string());
  VideoWriter writer(scratch.string(),
                     VideoSettings{picture.width, picture.height, 30, 0, true, false});
  writer.Add(picture.rgb);
  // The file must be finished before it is read back below.
  writer.Commit();
  return VideoLumas(scratch).at(0);
}

void WritePgm(const std::filesystem::path& path, int width, int height, const Luma& luma) {
  WriteFile(path, "P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n" +
                      std::string(luma.begin(), luma.end()));
}

double ShareWithin(const Luma& a, const Luma& b, int levels) {
  // A size mismatch scores 0, and empty input never reaches the division.
  if (a.size() != b.size() || a.empty()) return 0;
  double within = 0;
  // The bytes promote to int, so 3 - 5 is -2 and counts within 2 levels.
  for (std::size_t i = 0; i < a.size(); ++i) within += std::abs(a[i] - b[i]) <= levels;
  return within / static_cast<double>(a.size());
}

std::string ProbeVideo(const std::filesystem::path& path) {
  // -count_frames decodes the stream, so nb_read_frames is counted, not taken from the header.
  const std::string command =
      "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
      "stream=codec_name,width,height,r_frame_rate,nb_read_frames -of default=nw=1 '" +
      path.string() + "'";
  std::string text;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return text;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
  pclose(pipe);
  return text;
}

}  // namespace veldan::test
