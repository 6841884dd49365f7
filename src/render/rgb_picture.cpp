/*
 * Turns an opened image's rows into plain red, green, blue bytes, either the whole picture into
 * one buffer or one row per call. Both ways share one conversion, steered by the pixel kind and
 * palette in the image's info. They differ in how the top row comes first: the whole read stores
 * each row of a bottom-up file at its mirrored place, while the row reader has its source turned
 * round before the first row is read.
 */
#include "render/rgb_picture.h"

#include <algorithm>
#include <memory>

#include "render/open_image.h"

namespace veldan {
namespace {

// A row as the reader delivers it into red, green, blue bytes.
void ToRgb(const ImageInfo& info, const std::vector<std::uint8_t>& row, std::uint8_t* out) {
  const auto width = static_cast<std::size_t>(info.width);
  switch (info.kind) {
    case PixelKind::kRgb:
      std::copy(row.begin(), row.end(), out);
      break;
    case PixelKind::kGrey:
      for (std::size_t x = 0; x < width; ++x) out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = row[x];
      break;
    case PixelKind::kIndexed:
      for (std::size_t x = 0; x < width; ++x) {
        // An index past the palette's end takes a default Rgb8 instead of reading outside the
        // table.
        const Rgb8 c = row[x] < info.palette.size() ? info.palette[row[x]] : Rgb8{};
        out[3 * x] = c.red;
        out[3 * x + 1] = c.green;
        out[3 * x + 2] = c.blue;
      }
      break;
  }
}

}  // namespace

RgbPicture ReadRgbPicture(const std::string& path) {
  std::unique_ptr<ImageRows> rows = OpenImage(path);
  const ImageInfo& info = rows->Info();
  // Tested before the buffer is sized, so an oversized picture is refused before its memory is
  // asked for; 4096x4096, exactly the limit, still passes.
  if (info.width * info.height > kMaxWholePixels) {
    throw ImageError("too large to reveal: " + std::to_string(info.width) + "x" +
                     std::to_string(info.height) + " is more than " +
                     std::to_string(kMaxWholePixels) +
                     " pixels read whole (a file of its size is read in bands)");
  }
  RgbPicture picture;
  picture.width = static_cast<int>(info.width);
  picture.height = static_cast<int>(info.height);
  picture.rgb.resize(static_cast<std::size_t>(info.width * info.height) * 3);
  std::vector<std::uint8_t> row(info.RowBytes());
  const auto width = static_cast<std::size_t>(info.width);
  for (int t = 0; t < picture.height; ++t) {
    rows->ReadRow(row);
    // In a bottom-up picture 3 rows high, t = 0, 1, 2 land on y = 2, 1, 0.
    const int y = info.bottomUp ? picture.height - 1 - t : t;
    ToRgb(info, row, picture.rgb.data() + static_cast<std::size_t>(y) * width * 3);
  }
  return picture;
}

}  // namespace veldan

namespace veldan {

RgbRowReader::RgbRowReader(const std::string& path) : rows_(OpenImage(path)) {
  if (rows_->Info().bottomUp && !rows_->Reverse()) {
    throw ImageError("its rows are stored bottom-up and cannot be read top first");
  }
  row_.resize(rows_->Info().RowBytes());
}

void RgbRowReader::Next(std::uint8_t* out) {
  rows_->ReadRow(row_);
  ToRgb(rows_->Info(), row_, out);
}

}  // namespace veldan
