#pragma once
// A 3D model given as a depth map: recognised by its first bytes and its name like
// any picture, read whole, and drawn through the z-buffer at the view's size.
#include <atomic>
#include <memory>
#include <string>

#include "core/mesh/mesh_depth.h"
#include "image/image_format.h"
#include "image/image_rows.h"
#include "render/drawn_depth.h"

namespace veldan {

// The model format of the file at `path`; nullptr for a picture, or a file that
// cannot be opened (its reader then says why).
const ImageFormat* ModelFormatOf(const std::string& path);

// The depth map the model at `path` gives, as grey rows (near = 255) top row first;
// ImageError for a model that cannot be read. When `cancel` is set the map is left
// empty (all background) for the caller, which stops on the flag.
std::unique_ptr<ImageRows> ModelRows(const std::string& path, const ImageFormat& format,
                                     const MeshView& view, const std::atomic<bool>& cancel);

// The model at `path` drawn whole, to be kept (--save-depth) and rendered: grey depths
// with the headers of a drawn depth map.
DrawnDepth DrawnModel(const std::string& path, const MeshView& view,
                      const std::atomic<bool>& cancel);

// A picture or a model: the rows of the depth map at `path`.
std::unique_ptr<ImageRows> OpenDepthMap(const std::string& path, const MeshView& view,
                                        const std::atomic<bool>& cancel);

// Grey rows over a map held in memory, top row first.
std::unique_ptr<ImageRows> GreyRows(int width, int height, std::vector<std::uint8_t> pixels);

}  // namespace veldan
