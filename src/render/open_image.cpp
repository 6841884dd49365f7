/*
 * Opens a picture with the reader chosen by its first 8 bytes; the file's extension only shapes
 * the error message when no reader matches.
 */
#include "render/open_image.h"

#include <array>

#include "image/image_format.h"

namespace veldan {
namespace {

// What a file of an unknown kind is called, after its name.
std::string NotAnImage(const std::string& path) {
  const ImageFormat* named = FormatOfExtension(LowerExtension(path));
  // A format with no picture reader is passed over, so its name is not offered as what the file
  // should have been.
  if (named != nullptr && named->read != nullptr) {
    return "not a " + std::string(named->family) + " file";
  }
  return "not a picture this program reads (" + ReadFormatList() + ")";
}

}  // namespace

std::unique_ptr<ImageRows> OpenImage(const std::string& path) {
  std::unique_ptr<ByteSource> source = OpenFileSource(path);
  std::array<std::uint8_t, 8> head{};
  const std::size_t got = source->ReadSome(head);
  // The probe has used up the first bytes, and the reader must start from byte 0.
  if (!source->Seek(0)) throw ImageError("cannot go back to the start of the file");
  const ImageFormat* format = ProbedFormat(std::span<const std::uint8_t>(head.data(), got));
  if (format != nullptr) return format->read(std::move(source));
  // Tested after the probe, so that an empty file gets its own message and not one about its kind.
  if (got == 0) throw ImageError("empty file");
  throw ImageError(NotAnImage(path));
}

}  // namespace veldan
