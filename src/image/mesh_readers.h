#pragma once
// The 3D model files read as depth maps: STL (ASCII and binary), OBJ and PLY (ASCII,
// binary little- and big-endian). Each reader takes its bytes from a byte source and
// gives the whole mesh, or an ImageError saying what is wrong and where. They are rows
// of the format table (image_format.cpp): PLY is told by its first line, STL and OBJ,
// whose contents have no mark of their own, by their names.
#include <cstdint>
#include <span>

#include "core/mesh/mesh.h"
#include "image/byte_source.h"

namespace veldan {

Mesh ReadStl(ByteSource& source);
Mesh ReadObj(ByteSource& source);
Mesh ReadPly(ByteSource& source);

// True when `bytes` start like a PLY file ("ply" on a line of its own).
bool LooksLikePly(std::span<const std::uint8_t> bytes);

}  // namespace veldan
