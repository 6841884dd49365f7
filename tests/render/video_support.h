#pragma once
// What the video tests read back: a video's frames as luma, a still picture coded as a
// video frame is, and depth frames kept as grey maps.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace veldan::test {

using Luma = std::vector<std::uint8_t>;

// Every frame's luma, top row first.
std::vector<Luma> VideoLumas(const std::filesystem::path& path);

// The luma a lossless video (-crf 0, --chroma 444) carries of the picture at `path`: the
// picture coded through the same colour conversion, into `scratch`.
Luma CodedStill(const std::filesystem::path& path, const std::filesystem::path& scratch);

// `luma` (width x height) as a binary PGM.
void WritePgm(const std::filesystem::path& path, int width, int height, const Luma& luma);

// The share of the pixels of `a` and `b` (the same size) that differ by at most `levels`.
double ShareWithin(const Luma& a, const Luma& b, int levels);

// ffprobe's codec, size, rate and counted frames of the first video stream.
std::string ProbeVideo(const std::filesystem::path& path);

}  // namespace veldan::test
