/*
 * Turns a list of picture files into 8-bit depth frames in two passes. The constructor surveys the
 * files in order: the first sets the size and sample width that the others must match, and 16-bit
 * frames add their samples to one shared range. Next then reopens one file per call and converts
 * its rows. As the survey is complete before the first Next, all 16-bit frames are mapped by the
 * range of the whole sequence.
 */
#include "render/picture_frames.h"

#include <cstring>

#include "render/depth_values.h"
#include "render/open_image.h"
#include "render/render_job.h"

namespace veldan {
namespace {

std::string SizeOf(std::int64_t width, std::int64_t height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

// A reader's rows one at a time, in top-to-bottom order whichever order it reads in.
template <typename Row>
void EachRow(ImageRows& rows, Row&& row) {
  const ImageInfo& info = rows.Info();
  // One buffer serves all rows, so the span handed to the callback holds its row only during that
  // call.
  std::vector<std::uint8_t> bytes(info.RowBytes());
  for (std::int64_t t = 0; t < info.height; ++t) {
    rows.ReadRow(bytes);
    row(info.bottomUp ? info.height - 1 - t : t, std::span<const std::uint8_t>(bytes));
  }
}

// Copied rather than cast, since a byte buffer promises no 16-bit alignment. The result views
// `samples` and lasts until that vector is next changed.
std::span<const std::uint16_t> Samples(std::span<const std::uint8_t> bytes,
                                       std::vector<std::uint16_t>& samples) {
  samples.resize(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

}  // namespace

PictureFrames::PictureFrames(std::vector<std::string> files, DepthMode mode,
                             const std::atomic<bool>& cancel)
    : files_(std::move(files)), mode_(mode) {
  for (std::size_t i = 0; i < files_.size(); ++i) {
    // Cancelling is noticed between files, not within one, and leaves the constructor by
    // exception.
    if (cancel.load()) throw RenderCancelled();
    Survey(i);
  }
}

// Frame `index`'s size and depth checked against the first's; a 16-bit grey frame's
// samples taken into the range.
void PictureFrames::Survey(std::size_t index) {
  const std::string& file = files_[index];
  try {
    const std::unique_ptr<ImageRows> rows = OpenImage(file);
    const bool wide = rows->Widen();
    const ImageInfo& info = rows->Info();
    if (index == 0) {
      // Testing the first frame is enough, as later ones must have the same size; it also comes
      // before the narrowing to int.
      if (info.width * info.height > kMaxFramePixels) {
        throw ImageError("too large for a video's frame: " + SizeOf(info.width, info.height));
      }
      width_ = static_cast<int>(info.width);
      height_ = static_cast<int>(info.height);
      wide_ = wide;
    } else if (info.width != width_ || info.height != height_) {
      throw ImageError("frame " + std::to_string(index + 1) + " is " +
                       SizeOf(info.width, info.height) + ", the frames before it " +
                       SizeOf(width_, height_));
    } else if (wide != wide_) {
      throw ImageError("frame " + std::to_string(index + 1) + " is " +
                       (wide ? "16-bit grey" : "of 8-bit samples") + ", the frames before it " +
                       (wide_ ? "16-bit grey" : "of 8-bit samples"));
    }
    // Frames of 8-bit samples need no range, so their rows are not read in this pass.
    if (!wide_) {
      DepthValues(info, mode_);  // a colour frame with --depth index is told now
      return;
    }
    std::vector<std::uint16_t> samples;
    EachRow(*rows, [&](std::int64_t, std::span<const std::uint8_t> bytes) {
      range_.Take(Samples(bytes, samples));
    });
  } catch (const ImageError& e) {
    throw ImageError(file + ": " + e.what());
  }
}

// next_ counts the frames delivered, so the latest one is at next_ - 1; before any delivery the
// first file is named.
std::string PictureFrames::Current() const {
  return next_ == 0 ? files_.front() : files_[next_ - 1];
}

bool PictureFrames::Next(std::vector<std::uint8_t>& depths) {
  if (next_ >= files_.size()) return false;
  const std::string& file = files_[next_];
  try {
    const std::unique_ptr<ImageRows> rows = OpenImage(file);
    const bool wide = rows->Widen();
    const ImageInfo& info = rows->Info();
    // The file may have been replaced since the survey. The size fixes where rows land in
    // `depths`, and the sample width picks the converter below.
    if (info.width != width_ || info.height != height_ || wide != wide_) {
      throw ImageError("frame " + std::to_string(next_ + 1) + " changed since the first pass");
    }
    const auto width = static_cast<std::size_t>(width_);
    depths.resize(width * static_cast<std::size_t>(height_));
    const DepthValues values(info, mode_);
    std::vector<std::uint16_t> samples;
    EachRow(*rows, [&](std::int64_t y, std::span<const std::uint8_t> bytes) {
      // y counts from the top, so `depths` is filled top row first even when the file is read
      // bottom-up.
      const auto row = std::span(depths).subspan(static_cast<std::size_t>(y) * width, width);
      if (wide_) {
        range_.Map(Samples(bytes, samples), row);
      } else {
        values.Convert(bytes, row);
      }
    });
  } catch (const ImageError& e) {
    throw ImageError(file + ": " + e.what());
  }
  // Reached only after a whole frame is converted: a failure leaves the position where it was.
  ++next_;
  return true;
}

}  // namespace veldan
