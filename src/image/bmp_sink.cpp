// BMP outputs: 8-bit with 256 colours for indexed rows, 24-bit for true colour.
#include <algorithm>
#include <vector>

#include "core/bmp/bmp_layout.h"
#include "core/bmp/hidden_image_headers.h"
#include "image/image_sink.h"

namespace veldan {
namespace {

// Stored rows are padded to a multiple of four bytes, as BMP requires: a true-colour row 5 pixels
// wide has 15 bytes of colour and takes 16.
std::int64_t StoredRowBytes(int width, bool indexed) {
  return BmpStride(width, indexed ? 8 : 24);
}

// The headers of the file: for a BMP depth map those the program writes from it (so
// that the file equals the program's), else a standard header.
BmpHeaders HeadersFor(const SinkShape& shape, bool topDown) {
  const std::int64_t rowBytes = StoredRowBytes(shape.width, shape.indexed);
  BmpHeaders h;
  if (shape.indexed && shape.depthHeaders) {
    h = HiddenImageHeaders(*shape.depthHeaders);
  } else {
    SetStandardHeader(h);
    h.info.biWidth = shape.width;
    h.info.biHeight = shape.height;
    h.info.biSizeImage =
        static_cast<std::int32_t>(std::min<std::int64_t>(rowBytes * shape.height, INT32_MAX));
    // Without a colour table the pixels begin where the table would have stood, so the offset,
    // depth and colour count set for an indexed picture are replaced.
    if (!shape.indexed) {
      h.file.bfOffBits = kColorTableOffset;
      h.info.biBitCount = 24;
      h.info.biClrUsed = 0;
    }
  }
  // A negative height marks a top-down file. The size below is worked out from shape.height, so
  // the sign set here doesn't reach it.
  if (topDown) h.info.biHeight = -shape.height;
  // A 32-bit field: a file past 4 GB wraps it, as the program's always did.
  h.file.bfSize = static_cast<std::int32_t>(static_cast<std::uint32_t>(h.file.bfOffBits) +
                                            static_cast<std::uint32_t>(shape.height) *
                                                static_cast<std::uint32_t>(rowBytes));
  return h;
}

// Writes the headers and table on construction, then places each row by its number, so rows may
// come in whatever order the caller has them. The file is held by reference and must outlive the
// sink.
class BmpSink : public ImageSink {
 public:
  BmpSink(OutputFile& file, const SinkShape& shape, bool topDown)
      : file_(file),
        shape_(shape),
        topDown_(topDown),
        rowBytes_(StoredRowBytes(shape.width, shape.indexed)) {
    const BmpHeaders h = HeadersFor(shape, topDown);
    offBits_ = static_cast<std::uint32_t>(h.file.bfOffBits);
    // Zero-filled up to the pixel offset, so bytes that neither the headers nor the table cover
    // are written as 0. For indexed pictures the offset must leave room for all 256 entries.
    std::vector<std::uint8_t> head(offBits_, 0);
    const auto fileHeader = EncodeFileHeader(h.file);
    const auto infoHeader = EncodeInfoHeader(h.info);
    std::copy(fileHeader.begin(), fileHeader.end(), head.begin());
    std::copy(infoHeader.begin(), infoHeader.end(), head.begin() + BmpFileHeader::kSize);
    if (shape.indexed) {
      for (std::size_t i = 0; i < 256; ++i) {
        std::uint8_t* e = head.data() + kColorTableOffset + 4 * i;
        e[0] = shape.palette[i].blue;
        e[1] = shape.palette[i].green;
        e[2] = shape.palette[i].red;
        e[3] = 0;
      }
    }
    file_.Reserve(offBits_ +
                  static_cast<std::uint64_t>(rowBytes_) * static_cast<std::uint64_t>(shape.height));
    file_.Write(head);
    // WriteRow overwrites only the pixels, so the padding stays at the zeros set here.
    stored_.assign(static_cast<std::size_t>(rowBytes_), 0);
  }

  bool BottomUp() const override { return !topDown_; }

  void WriteRow(std::int64_t y, std::span<const std::uint8_t> row) override {
    // In a bottom-up file of 10 rows, picture row 9 is file row 0 and picture row 0 is file row 9.
    const std::int64_t fileRow = topDown_ ? y : shape_.height - 1 - y;
    if (shape_.indexed) {
      std::copy(row.begin(), row.end(), stored_.begin());
    } else {
      for (std::size_t x = 0; x < static_cast<std::size_t>(shape_.width); ++x) {
        stored_[3 * x] = row[3 * x + 2];
        stored_[3 * x + 1] = row[3 * x + 1];
        stored_[3 * x + 2] = row[3 * x];
      }
    }
    const std::uint64_t offset =
        offBits_ + static_cast<std::uint64_t>(fileRow) * static_cast<std::uint64_t>(rowBytes_);
    // Rows that arrive in file order, as BottomUp() tells the caller, continue where the header or
    // the previous row ended; others are written at their own offset.
    if (offset == file_.Position()) {
      file_.Write(stored_);
    } else {
      file_.WriteAt(offset, stored_);
    }
  }

  void Finish() override {}

 private:
  OutputFile& file_;
  SinkShape shape_;
  bool topDown_;
  std::int64_t rowBytes_;
  std::uint32_t offBits_ = 0;
  std::vector<std::uint8_t> stored_;
};

}  // namespace

std::unique_ptr<ImageSink> MakeBmpSink(OutputFile& file, const SinkShape& shape) {
  return std::make_unique<BmpSink>(file, shape, shape.topDown);
}

}  // namespace veldan
