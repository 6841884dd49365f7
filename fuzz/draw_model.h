// The model readers fuzzed alike: the bytes read as a model and drawn small, so that a
// damaged file ends in a clear error (ImageError) or a depth map, never a crash, a hang
// or a read past what was given.
#pragma once

#include <cstdint>
#include <memory>

#include "core/mesh/mesh_depth.h"
#include "image/byte_source.h"
#include "image/image_rows.h"
#include "image/mesh_readers.h"

namespace veldan::fuzz {

template <typename ReadModel>
void DrawModel(ReadModel read, const std::uint8_t* data, std::size_t size) {
  try {
    std::unique_ptr<ByteSource> source = MemorySource({data, size});
    const Mesh mesh = read(*source);
    MeshView view;
    view.width = 24;
    view.height = 16;
    view.perspective = size % 2 == 1;
    MeshDepth(mesh, view);
  } catch (const ImageError&) {
    // The orderly end of a file that cannot be read.
  }
}

}  // namespace veldan::fuzz
