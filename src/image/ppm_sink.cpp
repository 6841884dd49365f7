// PPM (P6) output for pipelines: rows of red, green, blue, top row first.
#include <string>
#include <vector>

#include "image/image_sink.h"

namespace veldan {
namespace {

// Sends the text header on construction, then each row as it arrives. The number passed to
// WriteRow is ignored, so rows must come in order from the top.
class PpmSink : public ImageSink {
 public:
  PpmSink(OutputFile& file, const SinkShape& shape) : file_(file), shape_(shape) {
    const std::string head =
        "P6\n" + std::to_string(shape.width) + " " + std::to_string(shape.height) + "\n255\n";
    // The exact final length, multiplied in 64 bits: 640 x 480 gives a 15-byte header plus 921600,
    // so 921615.
    file_.Reserve(head.size() + std::uint64_t{3} * static_cast<std::uint64_t>(shape.width) *
                                    static_cast<std::uint64_t>(shape.height));
    file_.Write(std::span(reinterpret_cast<const std::uint8_t*>(head.data()), head.size()));
    if (shape.indexed) rgb_.resize(static_cast<std::size_t>(shape.width) * 3);
  }
  bool BottomUp() const override { return false; }
  void WriteRow(std::int64_t, std::span<const std::uint8_t> row) override {
    // True-colour rows already have the file's layout and pass through unchanged.
    if (!shape_.indexed) {
      file_.Write(row);
      return;
    }
    // Each index becomes three bytes in rgb_, which is reused from row to row.
    for (std::size_t x = 0; x < static_cast<std::size_t>(shape_.width); ++x) {
      const Rgb8& c = shape_.palette[row[x]];
      rgb_[3 * x] = c.red;
      rgb_[3 * x + 1] = c.green;
      rgb_[3 * x + 2] = c.blue;
    }
    file_.Write(rgb_);
  }
  void Finish() override {}

 private:
  // Held by reference, so the file must outlive the sink.
  OutputFile& file_;
  SinkShape shape_;
  std::vector<std::uint8_t> rgb_;
};

}  // namespace

std::unique_ptr<ImageSink> MakePpmSink(OutputFile& file, const SinkShape& shape) {
  return std::make_unique<PpmSink>(file, shape);
}

}  // namespace veldan
