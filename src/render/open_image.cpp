/*
 * Picks the reader for a picture file by its first bytes and hands it the open source, rewound to
 * the start. The file's name plays no part in that choice: its extension serves to word the error
 * when no reader recognises the content.
 */
#include "render/open_image.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "core/image/bmp_rows.h"
#include "core/image/pnm_rows.h"
#include "render/jpeg_rows.h"
#include "render/png_rows.h"

namespace veldan {
namespace {

std::string LowerExtension(const std::string& path) {
  // A dot before the last slash belongs to a folder: "maps.v2/depth" has no extension, while
  // "maps.v2/depth.PNG" gives "png".
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = path.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

// What a file of an unknown kind is called, after its name.
std::string NotAnImage(const std::string& path) {
  const std::string ext = LowerExtension(path);
  if (ext == "png") return "not a PNG file";
  if (ext == "jpg" || ext == "jpeg") return "not a JPEG file";
  if (ext == "bmp") return "not a BMP file";
  if (ext == "pgm" || ext == "ppm" || ext == "pbm" || ext == "pam" || ext == "pnm") {
    return "not a Netpbm file";
  }
  return "not a picture this program reads (BMP, PNG, JPEG, PBM/PGM/PPM/PAM)";
}

}  // namespace

std::unique_ptr<ImageRows> OpenImage(const std::string& path) {
  std::unique_ptr<ByteSource> source = OpenFileSource(path);
  std::array<std::uint8_t, 8> head{};
  const std::size_t got = source->ReadSome(head);
  // The readers parse from byte 0, so a source that cannot seek back is refused even if its kind
  // could be told.
  if (!source->Seek(0)) throw ImageError("cannot go back to the start of the file");
  // Cut to the bytes really read, so that a file shorter than 8 bytes is not judged by the zeros
  // that pad `head`.
  const std::span<const std::uint8_t> start(head.data(), got);
  if (LooksLikeBmp(start)) return std::make_unique<BmpRows>(std::move(source));
  if (LooksLikePng(start)) return std::make_unique<PngRows>(std::move(source));
  if (LooksLikeJpeg(start)) return std::make_unique<JpegRows>(std::move(source));
  if (LooksLikePnm(start)) return std::make_unique<PnmRows>(std::move(source));
  if (got == 0) throw ImageError("empty file");
  throw ImageError(NotAnImage(path));
}

}  // namespace veldan
