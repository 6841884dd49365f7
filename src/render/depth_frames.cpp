/*
 * Sorts the DEPTH names into a video, a numbered pattern or a list of pictures, and opens the
 * matching source of frames. CheckFrameInputs refuses mixtures, which OpenDepthFrames would
 * otherwise hand on as plain pictures.
 */
#include "render/depth_frames.h"

#include "image/image_format.h"
#include "image/video_reader.h"
#include "render/frame_pattern.h"
#include "render/options.h"
#include "render/picture_frames.h"
#include "render/video_depth_frames.h"

namespace veldan {
namespace {

bool IsVideo(const std::string& name) {
  return IsVideoExtension(LowerExtension(name));
}

}  // namespace

void CheckFrameInputs(const std::vector<std::string>& inputs) {
  if (inputs.size() == 1) {
    // Called only for the error a malformed pattern raises; the result is dropped, and the pattern
    // is parsed again on opening.
    if (IsFramePattern(inputs.front())) ParseFramePattern(inputs.front());
    return;
  }
  for (const std::string& input : inputs) {
    if (IsVideo(input) || IsFramePattern(input)) {
      throw UsageError(input + ": " + (IsVideo(input) ? "a depth video" : "a pattern of frames") +
                       " is given alone: a video is made from one depth video, one pattern " +
                       "of pictures (frame%04d.png) or a list of pictures");
    }
  }
}

std::unique_ptr<DepthFrames> OpenDepthFrames(const std::vector<std::string>& inputs, DepthMode mode,
                                             const std::atomic<bool>& cancel) {
  // The list must hold at least one name, since front() of an empty vector is undefined.
  const std::string& first = inputs.front();
  if (inputs.size() == 1 && IsVideo(first)) {
    return std::make_unique<VideoDepthFrames>(first, cancel);
  }
  if (inputs.size() == 1 && IsFramePattern(first)) {
    std::vector<std::string> files;
    try {
      files = PatternFiles(ParseFramePattern(first));
    } catch (const ImageError& e) {
      // Puts the pattern as typed before the message, so the user sees which argument failed.
      throw ImageError(first + ": " + e.what());
    }
    return std::make_unique<PictureFrames>(std::move(files), mode, cancel);
  }
  return std::make_unique<PictureFrames>(inputs, mode, cancel);
}

}  // namespace veldan
