#include "image/jpeg_rows.h"

// jpeglib.h needs the size types declared first.
#include <cstddef>
#include <cstdio>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <array>
#include <csetjmp>
#include <cstring>
#include <string>

namespace veldan {
namespace {

// What libjpeg's callbacks share with the reader.
struct JpegErrors {
  jpeg_error_mgr manager{};
  std::jmp_buf jump{};
  char message[JMSG_LENGTH_MAX] = {};
  bool decoding = false;               // from the start of decompression on
  char warning[JMSG_LENGTH_MAX] = {};  // the first warning while decoding
};

void OnError(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
  if (errors->message[0] == '\0') (*cinfo->err->format_message)(cinfo, errors->message);
  std::longjmp(errors->jump, 1);
}

// A warning while the pixels are decoded means corrupt or missing data, which
// libjpeg fills in with grey: the file fails at the row where it shows. Warnings of
// the header (an unknown JFIF revision and the like) change no pixel, nor do bytes
// skipped between the data and a marker (some encoders pad there).
void OnMessage(j_common_ptr cinfo, int level) {
  auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
  if (level < 0 && errors->decoding && errors->warning[0] == '\0' &&
      cinfo->err->msg_code != JWRN_EXTRANEOUS_DATA) {
    (*cinfo->err->format_message)(cinfo, errors->warning);
  }
}

const char* ColourSpaceName(J_COLOR_SPACE space) {
  switch (space) {
    case JCS_CMYK:
      return "CMYK";
    case JCS_YCCK:
      return "YCCK";
    default:
      return nullptr;
  }
}

// The file's bytes, fed to libjpeg in blocks.
struct JpegSource {
  jpeg_source_mgr manager{};
  ByteSource* source = nullptr;
  std::array<JOCTET, 64 * 1024> buffer{};
  bool failed = false;
};

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInput(j_decompress_ptr cinfo) {
  auto* src = reinterpret_cast<JpegSource*>(cinfo->src);
  std::size_t got = 0;
  try {
    got = src->source->ReadSome(src->buffer);
  } catch (const ImageError&) {
    src->failed = true;
  }
  if (got == 0) {
    // A file that ends early: libjpeg is handed an end marker and warns; we fail.
    src->failed = true;
    src->buffer[0] = 0xFF;
    src->buffer[1] = JPEG_EOI;
    got = 2;
  }
  src->manager.next_input_byte = src->buffer.data();
  src->manager.bytes_in_buffer = got;
  return TRUE;
}

void SkipInput(j_decompress_ptr cinfo, long count) {
  auto* src = reinterpret_cast<JpegSource*>(cinfo->src);
  while (count > 0) {
    if (src->manager.bytes_in_buffer == 0) FillInput(cinfo);
    const auto take =
        std::min<std::size_t>(static_cast<std::size_t>(count), src->manager.bytes_in_buffer);
    src->manager.next_input_byte += take;
    src->manager.bytes_in_buffer -= take;
    count -= static_cast<long>(take);
  }
}

constexpr long kMaxCoefficientBytes = 512L << 20;

// What a multi-scan file's coefficients take: 64 of 2 bytes a block, every
// component at its own sampling.
std::uint64_t CoefficientBytes(const jpeg_decompress_struct& cinfo) {
  std::uint64_t bytes = 0;
  for (int c = 0; c < cinfo.num_components; ++c) {
    const jpeg_component_info& comp = cinfo.comp_info[c];
    const std::uint64_t w =
        (std::uint64_t{cinfo.image_width} * comp.h_samp_factor + 8u * cinfo.max_h_samp_factor - 1) /
        (8u * cinfo.max_h_samp_factor);
    const std::uint64_t h = (std::uint64_t{cinfo.image_height} * comp.v_samp_factor +
                             8u * cinfo.max_v_samp_factor - 1) /
                            (8u * cinfo.max_v_samp_factor);
    bytes += w * h * 128;
  }
  return bytes;
}

// The libjpeg calls, each behind its own setjmp, with no C++ object in the frame.
bool StartGuarded(jpeg_decompress_struct* cinfo, JpegErrors* errors) {
  if (setjmp(errors->jump)) return false;
  jpeg_read_header(cinfo, TRUE);
  if (cinfo->jpeg_color_space == JCS_GRAYSCALE) {
    cinfo->out_color_space = JCS_GRAYSCALE;
  } else if (cinfo->jpeg_color_space == JCS_YCbCr || cinfo->jpeg_color_space == JCS_RGB) {
    cinfo->out_color_space = JCS_RGB;
  } else if (const char* name = ColourSpaceName(cinfo->jpeg_color_space)) {
    std::snprintf(errors->message, sizeof errors->message,
                  "unsupported JPEG colour space %s (grey, YCbCr and RGB are read)", name);
    return false;
  } else {
    std::snprintf(errors->message, sizeof errors->message,
                  "unsupported JPEG of %d colour components in no known colour space (grey, "
                  "YCbCr and RGB are read)",
                  cinfo->num_components);
    return false;
  }
  // Progressive files keep their coefficients in memory: bounded, and said so
  // before libjpeg finds it has no room ("Backing store not supported").
  cinfo->mem->max_memory_to_use = kMaxCoefficientBytes;
  if (jpeg_has_multiple_scans(cinfo) && CoefficientBytes(*cinfo) > kMaxCoefficientBytes) {
    std::snprintf(errors->message, sizeof errors->message,
                  "a progressive JPEG of %ux%u is read whole before its first row and that "
                  "takes more than %ld MB: too large",
                  static_cast<unsigned>(cinfo->image_width),
                  static_cast<unsigned>(cinfo->image_height), kMaxCoefficientBytes >> 20);
    return false;
  }
  errors->decoding = true;
  jpeg_start_decompress(cinfo);
  return true;
}

bool ReadGuarded(jpeg_decompress_struct* cinfo, JpegErrors* errors, JSAMPROW row) {
  if (setjmp(errors->jump)) return false;
  jpeg_read_scanlines(cinfo, &row, 1);
  return true;
}

}  // namespace

bool LooksLikeJpeg(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

struct JpegRows::State {
  std::unique_ptr<ByteSource> source;
  jpeg_decompress_struct cinfo{};
  JpegErrors errors;
  JpegSource input;
  ImageInfo info;
  std::int64_t rowsRead = 0;
  bool created = false;

  ~State() {
    if (created) jpeg_destroy_decompress(&cinfo);
  }
  // The row a fault shows by, once rows are read.
  std::string Where() const {
    if (rowsRead == 0) return "";
    return ", by row " + std::to_string(rowsRead) + " of " + std::to_string(info.height);
  }
  void FailOnWarning() const {
    if (errors.warning[0] != '\0') {
      throw ImageError(std::string("damaged JPEG data") +
                       (rowsRead == 0 ? " (read before the first row)" : Where()) + ": " +
                       errors.warning);
    }
  }
  [[noreturn]] void Fail(const char* fallback) const {
    if (input.failed) throw ImageError("truncated: the file ends early" + Where());
    throw ImageError(errors.message[0] != '\0' ? errors.message : fallback);
  }
};

JpegRows::JpegRows(std::unique_ptr<ByteSource> source) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.source = std::move(source);
  s.cinfo.err = jpeg_std_error(&s.errors.manager);
  s.errors.manager.error_exit = OnError;
  s.errors.manager.emit_message = OnMessage;
  jpeg_create_decompress(&s.cinfo);
  s.created = true;
  s.input.source = s.source.get();
  s.input.manager.init_source = InitSource;
  s.input.manager.fill_input_buffer = FillInput;
  s.input.manager.skip_input_data = SkipInput;
  s.input.manager.resync_to_restart = jpeg_resync_to_restart;
  s.input.manager.term_source = TermSource;
  s.cinfo.src = &s.input.manager;
  if (!StartGuarded(&s.cinfo, &s.errors)) {
    if (s.errors.message[0] == '\0' && !s.input.failed) throw ImageError("not a JPEG file");
    s.Fail("damaged JPEG header");
  }
  if (s.input.failed) s.Fail("damaged JPEG header");
  s.FailOnWarning();
  s.info.width = s.cinfo.output_width;
  s.info.height = s.cinfo.output_height;
  s.info.kind = s.cinfo.output_components == 1 ? PixelKind::kGrey : PixelKind::kRgb;
  s.info.bottomUp = false;
  if (s.info.width <= 0 || s.info.height <= 0) throw ImageError("has no pixels");
}

JpegRows::~JpegRows() = default;

const ImageInfo& JpegRows::Info() const {
  return state_->info;
}

void JpegRows::ReadRow(std::span<std::uint8_t> row) {
  State& s = *state_;
  if (s.rowsRead >= s.info.height) throw ImageError("read past the last row");
  ++s.rowsRead;
  if (!ReadGuarded(&s.cinfo, &s.errors, row.data()) || s.input.failed) s.Fail("damaged JPEG data");
  s.FailOnWarning();
}

}  // namespace veldan
