// PNG output through libpng: paletted for indexed rows, RGB for true colour.
#include <png.h>

#include <csetjmp>
#include <cstdio>

#include "image/image_sink.h"

namespace veldan {
namespace {

// Carries a failed write from OnWrite, across libpng's jump, to PngSink::Fail, which turns it back
// into an exception.
struct PngOut {
  OutputFile* file = nullptr;
  char message[200] = {};
  bool failed = false;
  bool closedPipe = false;  // kept apart: the run ends quietly
};

// Keeps the first message, so an OutputError's text outlasts the "write failed" that follows it,
// then jumps to the active setjmp.
void OnError(png_structp png, png_const_charp message) {
  auto* out = static_cast<PngOut*>(png_get_error_ptr(png));
  if (out->message[0] == '\0') std::snprintf(out->message, sizeof out->message, "%s", message);
  png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

// The exception ends here and is recorded as flags and text, since it must not unwind through
// libpng's C frames. A normal write returns from inside the try, so everything after the handlers
// is the failure path.
void OnWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<PngOut*>(png_get_io_ptr(png));
  try {
    out->file->Write(std::span<const std::uint8_t>(data, length));
    return;
  } catch (const ClosedPipe&) {
    out->closedPipe = true;
  } catch (const OutputError& e) {
    std::snprintf(out->message, sizeof out->message, "%s", e.what());
  }
  out->failed = true;
  // Back into libpng's longjmp only once the exception is over: a jump out of a
  // handler would leave the exception half-handled.
  png_error(png, "write failed");
}
// Given to libpng explicitly because its default flush would treat the io pointer as a FILE*.
void OnFlush(png_structp) {}

// The libpng calls behind their own setjmp, with no C++ object in the frame.
bool StartGuarded(png_structp png, png_infop info, int width, int height, bool indexed,
                  const png_color* colors) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // All 256 entries are written, however few the rows use, so any byte is a valid index.
  if (indexed) png_set_PLTE(png, info, colors, 256);
  png_set_compression_level(png, 6);
  // This already sends bytes through OnWrite, so a full disk or closed pipe can show up while the
  // sink is being constructed.
  png_write_info(png, info);
  return true;
}
bool RowGuarded(png_structp png, png_const_bytep row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_write_row(png, row);
  return true;
}
bool EndGuarded(png_structp png, png_infop info) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_write_end(png, info);
  return true;
}

// Writes the header on construction, one row per WriteRow and the closing chunk in Finish.
// Destroying it without Finish frees libpng's state but leaves the PNG without its end.
class PngSink : public ImageSink {
 public:
  PngSink(OutputFile& file, const SinkShape& shape) {
    out_.file = &file;
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, &out_, OnError, OnWarning);
    if (png_ == nullptr) throw OutputError("out of memory");
    info_ = png_create_info_struct(png_);
    if (info_ == nullptr) throw OutputError("out of memory");
    png_set_write_fn(png_, &out_, OnWrite, OnFlush);
    // Filled here, outside the setjmp frame. shape.palette is read at all 256 positions even for
    // true colour, where the result goes unused.
    png_color colors[256];
    for (int i = 0; i < 256; ++i) {
      colors[i] = png_color{shape.palette[i].red, shape.palette[i].green, shape.palette[i].blue};
    }
    if (!StartGuarded(png_, info_, shape.width, shape.height, shape.indexed, colors)) Fail();
  }
  ~PngSink() override { png_destroy_write_struct(&png_, &info_); }
  PngSink(const PngSink&) = delete;
  PngSink& operator=(const PngSink&) = delete;

  bool BottomUp() const override { return false; }
  // The row number is ignored, so rows must come in order from the top. libpng reads width bytes
  // from an indexed row and three times that from an RGB one, without seeing the span's length.
  void WriteRow(std::int64_t, std::span<const std::uint8_t> row) override {
    if (!RowGuarded(png_, row.data())) Fail();
  }
  void Finish() override {
    if (!EndGuarded(png_, info_)) Fail();
  }

 private:
  [[noreturn]] void Fail() const {
    // Tested first because a closed pipe also leaves "write failed" in the message.
    if (out_.closedPipe) throw ClosedPipe();
    throw OutputError(out_.message[0] != '\0' ? out_.message : "cannot write the PNG");
  }
  // libpng holds this member's address, which is one reason copying is disabled.
  PngOut out_;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

}  // namespace

std::unique_ptr<ImageSink> MakePngSink(OutputFile& file, const SinkShape& shape) {
  return std::make_unique<PngSink>(file, shape);
}

}  // namespace veldan
