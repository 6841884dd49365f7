// PGM (P5) output: one grey byte a pixel, top row first. Depth maps keep their
// values (their palette is the grey ramp); a hidden image becomes the luma of its
// colours, and hides its depths in grey as well as in colour.
#include <array>
#include <string>
#include <vector>

#include "core/palette/luma.h"
#include "image/image_sink.h"

namespace veldan {
namespace {

class PgmSink : public ImageSink {
 public:
  PgmSink(OutputFile& file, const SinkShape& shape) : file_(file), shape_(shape) {
    const std::string head =
        "P5\n" + std::to_string(shape.width) + " " + std::to_string(shape.height) + "\n255\n";
    file_.Reserve(head.size() + static_cast<std::uint64_t>(shape.width) *
                                    static_cast<std::uint64_t>(shape.height));
    file_.Write(std::span(reinterpret_cast<const std::uint8_t*>(head.data()), head.size()));
    grey_.resize(static_cast<std::size_t>(shape.width));
    for (std::size_t i = 0; i < lumaOf_.size(); ++i) {
      const Rgb8& c = shape.palette[i];
      lumaOf_[i] = Luma(c.red, c.green, c.blue);
    }
  }
  bool BottomUp() const override { return false; }
  void WriteRow(std::int64_t, std::span<const std::uint8_t> row) override {
    const auto w = static_cast<std::size_t>(shape_.width);
    if (shape_.indexed) {
      for (std::size_t x = 0; x < w; ++x) grey_[x] = lumaOf_[row[x]];
    } else {
      for (std::size_t x = 0; x < w; ++x)
        grey_[x] = Luma(row[3 * x], row[3 * x + 1], row[3 * x + 2]);
    }
    file_.Write(grey_);
  }
  void Finish() override {}

 private:
  OutputFile& file_;
  SinkShape shape_;
  std::array<std::uint8_t, 256> lumaOf_{};
  std::vector<std::uint8_t> grey_;
};

}  // namespace

std::unique_ptr<ImageSink> MakePgmSink(OutputFile& file, const SinkShape& shape) {
  return std::make_unique<PgmSink>(file, shape);
}

}  // namespace veldan
