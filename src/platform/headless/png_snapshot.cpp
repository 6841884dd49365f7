/*
 * Both functions build a pixel buffer and hand it to libpng's simplified write API, returning an
 * empty string on success or the reason for failure. The graphics frame keeps its palette indices
 * and sends a colour map along. The text screen is rendered to ARGB first, then packed into RGB
 * bytes.
 */
#include "platform/headless/png_snapshot.h"

#include <png.h>

#include <array>
#include <cstring>
#include <vector>

#include "platform/pixels/text_render.h"

namespace veldan {

std::string WritePngSnapshot(const Framebuffer& frame, const std::string& path) {
  if (frame.Width() <= 0 || frame.Height() <= 0) return "the graphics screen has no size";
  std::array<std::uint8_t, 256 * 3> colormap{};
  for (std::size_t i = 0; i < 256; ++i) {
    const Rgb6& entry = frame.Palette()[i];
    colormap[i * 3 + 0] = Widen6(entry.red);
    colormap[i * 3 + 1] = Widen6(entry.green);
    colormap[i * 3 + 2] = Widen6(entry.blue);
  }
  png_image image;
  // libpng needs the opaque pointer null on entry; zeroing the struct does that and leaves the
  // flags at their defaults.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(frame.Width());
  image.height = static_cast<png_uint_32>(frame.Height());
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = 256;
  // The stride counts components, and an indexed pixel has one, so it equals the width; Pixels()
  // must therefore hold its rows without gaps.
  int ok = png_image_write_to_file(&image, path.c_str(), 0, frame.Pixels().data(),
                                   static_cast<png_int_32>(frame.Width()), colormap.data());
  std::string why;
  if (ok == 0) why = image.message[0] != '\0' ? image.message : "libpng failed";
  png_image_free(&image);
  return why;
}

std::string WriteTextPngSnapshot(const TextScreen& screen, const std::string& path) {
  std::vector<std::uint32_t> argb(static_cast<std::size_t>(kTextWidthPx) * kTextHeightPx);
  RenderTextScreen(screen, true, argb, kTextWidthPx);
  // Opaque ARGB words, which a little-endian machine stores as B, G, R, A.
  std::vector<std::uint8_t> rgb;
  rgb.reserve(argb.size() * 3);
  // Shifting picks the channels by value, whatever the byte order: 0xFFAA5500 gives AA, 55, 00.
  // Alpha is dropped.
  for (std::uint32_t pixel : argb) {
    rgb.push_back(static_cast<std::uint8_t>(pixel >> 16));
    rgb.push_back(static_cast<std::uint8_t>(pixel >> 8));
    rgb.push_back(static_cast<std::uint8_t>(pixel));
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = kTextWidthPx;
  image.height = kTextHeightPx;
  image.format = PNG_FORMAT_RGB;
  int ok = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), kTextWidthPx * 3, nullptr);
  std::string why;
  if (ok == 0) why = image.message[0] != '\0' ? image.message : "libpng failed";
  png_image_free(&image);
  return why;
}

}  // namespace veldan
