/*
 * Writes grey maps as indexed pictures, either whole from memory or row by row. Both ways open an
 * OutputFile, let the format make a sink on it, pass rows to the sink, finish it and commit the
 * file last.
 */
#include "render/grey_picture.h"

#include <memory>

#include "image/output_file.h"

namespace veldan {
namespace {

// Rows of grey values, each its own index in a grey colour table.
SinkShape GreyShape(int width, int height) {
  SinkShape shape;
  shape.width = width;
  shape.height = height;
  shape.indexed = true;
  for (int i = 0; i < 256; ++i) {
    const auto v = static_cast<std::uint8_t>(i);
    shape.palette[static_cast<std::size_t>(i)] = Rgb8{v, v, v};
  }
  return shape;
}

SinkShape TopDown(SinkShape shape) {
  shape.topDown = true;
  return shape;
}

}  // namespace

void WriteGreyPicture(const std::string& path, const ImageFormat& format, int width, int height,
                      std::span<const std::uint8_t> pixels,
                      const std::optional<BmpHeaders>& headers, bool inPlace) {
  SinkShape shape = GreyShape(width, height);
  shape.depthHeaders = headers;
  OutputFile file(path, inPlace);
  std::unique_ptr<ImageSink> sink = format.write(file, shape);
  const auto w = static_cast<std::size_t>(width);
  for (int k = 0; k < height; ++k) {
    // A bottom-up sink gets the last row first: at height 3, y runs 2, 1, 0.
    const int y = sink->BottomUp() ? height - 1 - k : k;
    sink->WriteRow(y, pixels.subspan(static_cast<std::size_t>(y) * w, w));
  }
  sink->Finish();
  // The sink was made on the file, so it is finished and destroyed before the commit.
  sink.reset();
  file.Commit();
}

// file_ is declared before sink_, so it exists when the sink is made on it and outlives it on
// destruction.
GreyRowWriter::GreyRowWriter(const std::string& path, const ImageFormat& format, int width,
                             int height, bool inPlace)
    : file_(path, inPlace), sink_(format.write(file_, TopDown(GreyShape(width, height)))) {}

// To be called once, after the last row: sink_ is null afterwards, and Row would dereference it.
void GreyRowWriter::Finish() {
  sink_->Finish();
  sink_.reset();
  file_.Commit();
}

}  // namespace veldan
