/*
 * Turns a PNG byte stream into rows of 8-bit grey, RGB or palette indexes, or of 16-bit grey on
 * request. The constructor checks signature, header, sides, palette and row layout, and decodes an
 * interlaced picture completely. ReadRow then hands out one row a call, from libpng or from that
 * stored picture, and converts 16-bit samples last. Errors cross libpng by longjmp: a callback
 * leaves its message in PngIo, the guarded wrapper returns false, and State::Fail throws the
 * message as an ImageError.
 */
#include "image/png_rows.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <string>
#include <vector>

namespace veldan {
namespace {

// An interlaced picture is read whole before its first row: at most this many bytes.
constexpr std::size_t kMaxInterlacedBytes = std::size_t{256} << 20;

// What libpng's callbacks share with the reader: the bytes and the first error.
struct PngIo {
  ByteSource* source = nullptr;
  char message[200] = {};
  bool sourceFailed = false;
};

// libpng requires an error handler that does not return, so this jumps to the setjmp of whichever
// guarded wrapper is running. Only an empty message is filled, so a text that OnRead stored before
// calling png_error survives.
void OnError(png_structp png, png_const_charp message) {
  auto* io = static_cast<PngIo*>(png_get_error_ptr(png));
  if (io->message[0] == '\0') std::snprintf(io->message, sizeof io->message, "%s", message);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// An ImageError must not unwind through libpng's C frames, so its text is copied here. got then
// stays 0, and png_error is raised after the handler has ended.
void OnRead(png_structp png, png_bytep data, png_size_t length) {
  auto* io = static_cast<PngIo*>(png_get_io_ptr(png));
  std::size_t got = 0;
  try {
    got = io->source->ReadSome(std::span<std::uint8_t>(data, length));
  } catch (const ImageError& e) {
    std::snprintf(io->message, sizeof io->message, "%s", e.what());
    io->sourceFailed = true;
  }
  if (got != length) png_error(png, "truncated: the file ends early");
}

// The libpng calls, each behind its own setjmp: no C++ object lives in these frames,
// so the jump skips no destructor. Each returns false after an error.
bool ReadHeaderGuarded(png_structp png, png_infop info) {
  // setjmp returns 0 when first called and nonzero when OnError jumps back, so a libpng error
  // comes out as false.
  if (setjmp(png_jmpbuf(png))) return false;
  // The sides are checked after the header, with the message every reader gives.
  png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  // Caps the memory one chunk may claim at 8388608 bytes, and has to be set before png_read_info
  // starts parsing chunks.
  png_set_chunk_malloc_max(png, 8u << 20);
  png_read_info(png, info);
  return true;
}

bool SetTransformsGuarded(png_structp png, png_infop info, int* passes) {
  if (setjmp(png_jmpbuf(png))) return false;
  const png_byte type = png_get_color_type(png, info);
  const png_byte depth = png_get_bit_depth(png, info);
  // Packed indexes of 1, 2 or 4 bits become one byte each with their values unchanged, since they
  // still index the palette. Small greys are instead stretched to the full range, so a 1-bit 1
  // becomes 255.
  if (type == PNG_COLOR_TYPE_PALETTE && depth < 8) png_set_packing(png);
  if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (type & PNG_COLOR_MASK_ALPHA) png_set_strip_alpha(png);
  *passes = png_set_interlace_handling(png);
  // Makes the info struct describe the rows after the transforms. The constructor's later row size
  // and bit depth queries depend on it.
  png_read_update_info(png, info);
  return true;
}

// A 16-bit sample (big-endian, as the file holds it) scaled to 8 bits with libpng's own
// rounding (png_set_scale_16), so that a picture reads as it did when libpng scaled it.
std::uint8_t Scaled16(const std::uint8_t* sample) {
  std::int32_t v = sample[0];
  v += ((static_cast<std::int32_t>(sample[1]) - v + 128) * 65535) >> 24;
  return static_cast<std::uint8_t>(v);
}

bool ReadRowGuarded(png_structp png, png_bytep row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_row(png, row, nullptr);
  return true;
}

bool ReadImageGuarded(png_structp png, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  return true;
}

}  // namespace

bool LooksLikePng(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0;
}

struct PngRows::State {
  std::unique_ptr<ByteSource> source;
  // libpng keeps this member's address as its error and read pointer, so the State must not move
  // while png exists.
  PngIo io;
  png_structp png = nullptr;
  png_infop pngInfo = nullptr;
  ImageInfo info;
  std::size_t rowBytes = 0;       // as libpng delivers them
  bool sixteen = false;           // 16-bit samples, scaled or kept as each row is handed on
  std::vector<std::uint8_t> raw;  // a row of 16-bit samples as libpng delivers it
  std::int64_t rowsRead = 0;
  std::vector<std::uint8_t> whole;  // an interlaced picture, read at the start

  // Also runs when the PngRows constructor throws, because state_ is complete by then; the null
  // pointers of an early failure are accepted.
  ~State() { png_destroy_read_struct(&png, &pngInfo, nullptr); }

  [[noreturn]] void Fail(const char* fallback) const {
    throw ImageError(io.message[0] != '\0' ? io.message : fallback);
  }
};

PngRows::PngRows(std::unique_ptr<ByteSource> source) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.source = std::move(source);
  s.io.source = s.source.get();
  std::array<std::uint8_t, 8> signature{};
  if (s.source->ReadSome(signature) != 8 || !LooksLikePng(signature)) {
    throw ImageError("not a PNG file");
  }
  s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &s.io, OnError, OnWarning);
  if (s.png == nullptr) throw ImageError("out of memory");
  s.pngInfo = png_create_info_struct(s.png);
  if (s.pngInfo == nullptr) throw ImageError("out of memory");
  png_set_read_fn(s.png, &s.io, OnRead);
  // The signature was already taken from the source above, so libpng must be told not to expect
  // those 8 bytes again.
  png_set_sig_bytes(s.png, 8);
  if (!ReadHeaderGuarded(s.png, s.pngInfo)) s.Fail("damaged PNG header");
  const png_uint_32 width = png_get_image_width(s.png, s.pngInfo);
  const png_uint_32 height = png_get_image_height(s.png, s.pngInfo);
  // Tested on the unsigned values libpng returns, before they are stored in info or used in any
  // size calculation.
  if (width > kMaxImageSide || height > kMaxImageSide) {
    throw ImageError("too large: " + std::to_string(width) + "x" + std::to_string(height) +
                     " (at most 65535 each way)");
  }

  const png_byte type = png_get_color_type(s.png, s.pngInfo);
  if (type == PNG_COLOR_TYPE_PALETTE) {
    png_colorp colors = nullptr;
    int count = 0;
    if (png_get_PLTE(s.png, s.pngInfo, &colors, &count) == 0 || count <= 0) {
      throw ImageError("a paletted PNG without a palette");
    }
    // Copies the colours out of libpng's own storage, at most 256 of them, as many as a one-byte
    // index can reach.
    for (int i = 0; i < count && i < 256; ++i) {
      s.info.palette.push_back(Rgb8{colors[i].red, colors[i].green, colors[i].blue});
    }
    s.info.kind = PixelKind::kIndexed;
  } else if (type & PNG_COLOR_MASK_COLOR) {
    s.info.kind = PixelKind::kRgb;
  } else {
    s.info.kind = PixelKind::kGrey;
  }
  int passes = 1;
  if (!SetTransformsGuarded(s.png, s.pngInfo, &passes)) s.Fail("damaged PNG header");
  s.info.width = png_get_image_width(s.png, s.pngInfo);
  s.info.height = png_get_image_height(s.png, s.pngInfo);
  s.info.bottomUp = false;
  if (s.info.width <= 0 || s.info.height <= 0) throw ImageError("has no pixels");
  s.rowBytes = png_get_rowbytes(s.png, s.pngInfo);
  s.sixteen = png_get_bit_depth(s.png, s.pngInfo) == 16;
  // ReadRow lets libpng write 8-bit rows straight into the caller's span, so its row size must
  // equal the one info reports. 16-bit rows take twice that, because they pass through raw first.
  if (s.rowBytes != s.info.RowBytes() * (s.sixteen ? 2 : 1)) {
    throw ImageError("unsupported PNG pixel layout");
  }
  if (s.sixteen) s.raw.resize(s.rowBytes);
  // Interlaced rows are complete only after the last pass, so the picture is decoded here in one
  // go. The limit is inclusive: 16384 x 16384 in 8-bit grey is exactly 268435456 bytes and is
  // accepted, the same sides in RGB are not.
  if (passes > 1) {
    const auto bytes =
        static_cast<std::uint64_t>(s.rowBytes) * static_cast<std::uint64_t>(s.info.height);
    if (bytes > kMaxInterlacedBytes) throw ImageError("an interlaced PNG too large to read whole");
    s.whole.resize(static_cast<std::size_t>(bytes));
    std::vector<png_bytep> rows(static_cast<std::size_t>(s.info.height));
    for (std::size_t r = 0; r < rows.size(); ++r) rows[r] = s.whole.data() + r * s.rowBytes;
    if (!ReadImageGuarded(s.png, rows.data())) s.Fail("damaged PNG data");
  }
}

PngRows::~PngRows() = default;

const ImageInfo& PngRows::Info() const {
  return state_->info;
}

bool PngRows::Widen() {
  State& s = *state_;
  // Refused once a row has been handed out, so that all rows of a picture share one sample size.
  // libpng's settings stay as they are; only ReadRow's last step changes.
  if (!s.sixteen || s.info.kind != PixelKind::kGrey || s.rowsRead > 0) return false;
  s.info.wide = true;
  return true;
}

void PngRows::ReadRow(std::span<std::uint8_t> row) {
  State& s = *state_;
  if (s.rowsRead >= s.info.height) throw ImageError("read past the last row");
  // The row is counted before it is read, so a failed row is not tried again.
  const std::int64_t r = s.rowsRead++;
  std::uint8_t* into = s.sixteen ? s.raw.data() : row.data();
  if (!s.whole.empty()) {
    std::memcpy(into, s.whole.data() + static_cast<std::size_t>(r) * s.rowBytes, s.rowBytes);
  } else if (!ReadRowGuarded(s.png, into)) {
    s.Fail("damaged PNG data");
  }
  if (!s.sixteen) return;
  const std::size_t samples = s.rowBytes / 2;
  for (std::size_t i = 0; i < samples; ++i) {
    const std::uint8_t* sample = s.raw.data() + 2 * i;
    if (s.info.wide) {
      // Joins the big-endian pair into a native 16-bit value: 12 34 becomes 0x1234. memcpy stores
      // it because the byte span need not be aligned for 16-bit access.
      const auto v = static_cast<std::uint16_t>(sample[0] << 8 | sample[1]);
      std::memcpy(row.data() + 2 * i, &v, 2);
    } else {
      row[i] = Scaled16(sample);
    }
  }
}

}  // namespace veldan
