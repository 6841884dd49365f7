// PLY models as the renderer reads them, drawn small.
#include <cstdint>

#include "draw_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  veldan::fuzz::DrawModel([](veldan::ByteSource& source) { return veldan::ReadPly(source); }, data,
                          size);
  return 0;
}
