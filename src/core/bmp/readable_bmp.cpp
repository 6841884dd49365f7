/*
 * Decides from the info header alone whether a picture can be used, and words the refusal when it
 * cannot. The tests run in a fixed order and the first that fails gives the message, so later ones
 * can count on what earlier ones let through.
 */
#include "core/bmp/readable_bmp.h"

#include "core/bmp/bmp_layout.h"

namespace veldan {
namespace {

// The leading space lets the name follow the number directly; a value without a name adds nothing.
std::string CompressionName(std::int32_t compression) {
  switch (compression) {
    case 2:
      return " (RLE4)";
    case 3:
    case 6:
      return " (bit fields)";
    case 4:
      return " (JPEG)";
    case 5:
      return " (PNG)";
    default:
      return "";
  }
}

// The command-line renderer reads these kinds; the message says so where there is
// one to run (the browser build has none).
#ifdef VELDAN_NO_RENDERER
const char* const kRendererReadsIt = "";
#else
const char* const kRendererReadsIt = " (veldan-render reads it)";
#endif

}  // namespace

std::optional<BmpRefusal> WhyUnreadable(const BmpInfoHeader& info) {
  const std::string convert =
      "Convert it to an uncompressed BMP of 8 bits per pixel (256 colours).";
  // Must come first: a 12-byte header is still read as 40 bytes, so the fields tested below would
  // hold unrelated data.
  if (info.biSize == kOs2Version1Header) {
    return BmpRefusal{
        "has an OS/2 1.x header",
        std::string("VELDAN reads Windows and OS/2 2.x BMP files") + kRendererReadsIt + ".",
        convert};
  }
  const int bits = info.biBitCount;
  if (bits != 1 && bits != 4 && bits != 8) {
    return BmpRefusal{"has " + std::to_string(bits) + " bits per pixel",
                      std::string("VELDAN reads 1, 4 and 8") + kRendererReadsIt + ".", convert};
  }
  // The compression is a 16-bit number to the row reader, as to the information screen.
  const auto compression = static_cast<std::int16_t>(info.biCompression);
  // Only the low 16 bits count: 65537 narrows to 1 and passes as RLE8.
  if (compression != 0 && compression != 1) {
    // JPEG and PNG inside a BMP are read by no program of ours.
    const bool rendered = compression == 2 || compression == 3 || compression == 6;
    return BmpRefusal{"has compression " + std::to_string(info.biCompression) +
                          CompressionName(info.biCompression),
                      std::string("VELDAN reads uncompressed and RLE8 files") +
                          (rendered ? kRendererReadsIt : "") + ".",
                      convert};
  }
  // Only 1 and 4 bits can fail here, as other depths were refused above.
  if (compression == 1 && bits != 8) {
    return BmpRefusal{"says RLE8 compression for " + std::to_string(bits) + " bits per pixel",
                      "RLE8 needs 8 bits per pixel: the file is damaged.", convert};
  }
  const std::string size = std::to_string(info.biWidth) + " x " + std::to_string(info.biHeight);
  // A negative height is not damage: 640 x -480 goes on to the top-down test.
  if (info.biWidth <= 0 || info.biHeight == 0) {
    return BmpRefusal{"is " + size + " pixels", "Its header is damaged.",
                      "Choose another file with (C)hange File Settings."};
  }
  if (info.biHeight < 0) {
    return BmpRefusal{"stores its rows top-down",
                      std::string("VELDAN reads bottom-up files") + kRendererReadsIt + ".",
                      "Save it again as a bottom-up BMP (most programs' default)."};
  }
  // Both sides are positive by now. A width of 32768 would become -32768 in the row reader's
  // 16-bit cast.
  if (info.biWidth > kMaxBmpSide || info.biHeight > kMaxBmpSide) {
    return BmpRefusal{"is " + size + " pixels",
                      "VELDAN reads at most " + std::to_string(kMaxBmpSide) + " each way.",
                      "Make the picture smaller."};
  }
  return std::nullopt;
}

}  // namespace veldan
