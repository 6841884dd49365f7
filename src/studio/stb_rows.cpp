// PNG and JPEG read whole by stb_image in the studio, where libpng and libjpeg are not
// at hand: the rows then come as the renderer's readers give them (grey or RGB, alpha
// dropped). A paletted PNG comes as RGB here.
#include <cstring>
#include <vector>

#include "image/jpeg_rows.h"
#include "image/png_rows.h"

#define STBI_NO_STDIO
#define STBI_NO_THREAD_LOCALS
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace veldan {
namespace {

// The whole picture decoded, grey or RGB, top row first.
struct Decoded {
  ImageInfo info;
  std::vector<std::uint8_t> pixels;
  std::int64_t rowsRead = 0;
};

std::vector<std::uint8_t> AllBytes(ByteSource& source) {
  std::vector<std::uint8_t> bytes;
  std::uint8_t block[65536];
  for (;;) {
    const std::size_t n = source.ReadSome(block);
    if (n == 0) return bytes;
    bytes.insert(bytes.end(), block, block + n);
  }
}

Decoded Decode(ByteSource& source, const char* kind) {
  const std::vector<std::uint8_t> bytes = AllBytes(source);
  int width = 0, height = 0, channels = 0;
  if (stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height,
                            &channels) == 0) {
    throw ImageError(std::string("not a ") + kind + " file");
  }
  if (width > kMaxImageSide || height > kMaxImageSide) {
    throw ImageError("too large: " + std::to_string(width) + "x" + std::to_string(height) +
                     " (at most 65535 each way)");
  }
  const int wanted = channels <= 2 ? 1 : 3;
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width,
                                          &height, &channels, wanted);
  if (pixels == nullptr) throw ImageError(std::string("damaged ") + kind + " data");
  Decoded d;
  d.info.width = width;
  d.info.height = height;
  d.info.kind = wanted == 1 ? PixelKind::kGrey : PixelKind::kRgb;
  d.pixels.assign(pixels, pixels + d.info.RowBytes() * static_cast<std::size_t>(height));
  stbi_image_free(pixels);
  return d;
}

void NextRow(Decoded& d, std::span<std::uint8_t> row) {
  if (d.rowsRead >= d.info.height) throw ImageError("read past the last row");
  const std::size_t bytes = d.info.RowBytes();
  std::memcpy(row.data(), d.pixels.data() + static_cast<std::size_t>(d.rowsRead++) * bytes, bytes);
}

}  // namespace

struct PngRows::State : Decoded {};
struct JpegRows::State : Decoded {};

bool LooksLikePng(std::span<const std::uint8_t> bytes) {
  static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return bytes.size() >= 8 && std::memcmp(bytes.data(), kSignature, 8) == 0;
}

bool LooksLikeJpeg(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

PngRows::PngRows(std::unique_ptr<ByteSource> source)
    : state_(std::make_unique<State>(State{Decode(*source, "PNG")})) {}
PngRows::~PngRows() = default;
const ImageInfo& PngRows::Info() const {
  return state_->info;
}
void PngRows::ReadRow(std::span<std::uint8_t> row) {
  NextRow(*state_, row);
}
// The browser's decoder hands 8-bit samples only (16-bit grey is kept for videos alone).
bool PngRows::Widen() {
  return false;
}

JpegRows::JpegRows(std::unique_ptr<ByteSource> source)
    : state_(std::make_unique<State>(State{Decode(*source, "JPEG")})) {}
JpegRows::~JpegRows() = default;
const ImageInfo& JpegRows::Info() const {
  return state_->info;
}
void JpegRows::ReadRow(std::span<std::uint8_t> row) {
  NextRow(*state_, row);
}

}  // namespace veldan
