// OBJ models as the renderer reads them, drawn small: a clear error (ImageError) or
// a depth map, never a crash, a hang or a read past what was given.
#include <cstdint>
#include <memory>

#include "core/mesh/mesh_depth.h"
#include "image/byte_source.h"
#include "image/image_rows.h"
#include "image/mesh_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace veldan;
  try {
    std::unique_ptr<ByteSource> source = MemorySource({data, size});
    const Mesh mesh = ReadObj(*source);
    MeshView view;
    view.width = 24;
    view.height = 16;
    view.perspective = size % 2 == 1;
    MeshDepth(mesh, view);
  } catch (const ImageError&) {
    // The orderly end of a file that cannot be read.
  }
  return 0;
}
