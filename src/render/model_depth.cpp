/*
 * Turns a 3D model file into grey depth pixels, handed out row by row or kept whole with headers.
 * ModelFormatOf probes the path first; a format it finds goes to ModelDepth, which opens the file
 * again, reads the mesh and draws it. When it finds none, OpenDepthMap turns to the picture reader
 * and DrawnModel throws.
 */
#include "render/model_depth.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

#include "core/bmp/bmp_headers.h"
#include "render/open_image.h"

namespace veldan {
namespace {

// Owns the whole map and gives it out in one pass, with no way back. ReadRow checks no bounds: ask
// for at most height rows, each with room for width bytes.
class HeldGreyRows : public ImageRows {
 public:
  HeldGreyRows(int width, int height, std::vector<std::uint8_t> pixels)
      : pixels_(std::move(pixels)) {
    info_.width = width;
    info_.height = height;
    info_.kind = PixelKind::kGrey;
  }
  const ImageInfo& Info() const override { return info_; }
  void ReadRow(std::span<std::uint8_t> row) override {
    const auto width = static_cast<std::size_t>(info_.width);
    // At width 640 the third call has next_ = 2 and starts at byte 1280.
    const auto from = pixels_.begin() + static_cast<std::ptrdiff_t>(next_ * width);
    std::copy(from, from + static_cast<std::ptrdiff_t>(width), row.begin());
    ++next_;
  }

 private:
  std::vector<std::uint8_t> pixels_;
  ImageInfo info_;
  std::size_t next_ = 0;
};

std::vector<std::uint8_t> ModelDepth(const std::string& path, const ImageFormat& format,
                                     const MeshView& view, const std::atomic<bool>& cancel) {
  std::unique_ptr<ByteSource> source = OpenFileSource(path);
  const Mesh mesh = format.readModel(*source);
  if (mesh.TriangleCount() == 0) throw ImageError("the model has no triangles to draw");
  return MeshDepth(mesh, view, &cancel);
}

}  // namespace

const ImageFormat* ModelFormatOf(const std::string& path) {
  const std::string ext = LowerExtension(path);
  // Standard input, a pipe or a FIFO is read once, as a picture: its first bytes are
  // not looked at here.
  std::error_code error;
  // The error_code overload makes a missing path count as no regular file instead of throwing.
  if (path == "-" || !std::filesystem::is_regular_file(path, error)) return nullptr;
  try {
    std::unique_ptr<ByteSource> source = OpenFileSource(path);
    std::array<std::uint8_t, 8> head{};
    const std::size_t got = source->ReadSome(head);
    // Only the bytes got are judged, so the zeros that pad a file shorter than 8 bytes play no
    // part.
    return ModelFormat({head.data(), got}, ext);
  } catch (const ImageError&) {
    // OpenDepthMap then tries OpenImage, which opens the path again and lets the failure through.
    return nullptr;
  }
}

std::unique_ptr<ImageRows> ModelRows(const std::string& path, const ImageFormat& format,
                                     const MeshView& view, const std::atomic<bool>& cancel) {
  return GreyRows(view.width, view.height, ModelDepth(path, format, view, cancel));
}

DrawnDepth DrawnModel(const std::string& path, const MeshView& view,
                      const std::atomic<bool>& cancel) {
  const ImageFormat* format = ModelFormatOf(path);
  if (format == nullptr) throw ImageError("not a 3D model");
  DrawnDepth drawn;
  drawn.width = view.width;
  drawn.height = view.height;
  drawn.pixels = ModelDepth(path, *format, view, cancel);
  // A cancelled draw can leave the map empty; resizing fills it with 0, so an 800 x 600 view still
  // has 480000 bytes.
  drawn.pixels.resize(static_cast<std::size_t>(view.width) * static_cast<std::size_t>(view.height));
  drawn.headers = DepthMapHeaders(view.width, view.height);
  drawn.grey = true;
  return drawn;
}

std::unique_ptr<ImageRows> OpenDepthMap(const std::string& path, const MeshView& view,
                                        const std::atomic<bool>& cancel) {
  const ImageFormat* format = ModelFormatOf(path);
  return format != nullptr ? ModelRows(path, *format, view, cancel) : OpenImage(path);
}

std::unique_ptr<ImageRows> GreyRows(int width, int height, std::vector<std::uint8_t> pixels) {
  // Pads a short map with 0 and cuts a long one, which keeps height reads of width bytes inside
  // it.
  pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  return std::make_unique<HeldGreyRows>(width, height, std::move(pixels));
}

}  // namespace veldan
