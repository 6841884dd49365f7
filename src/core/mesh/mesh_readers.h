#pragma once
// The 3D model files read as depth maps: STL (ASCII and binary), OBJ and PLY (ASCII,
// binary little- and big-endian). Each reader takes its bytes from a byte source and
// gives the whole mesh, or an ImageError saying what is wrong and where.
#include <optional>
#include <span>
#include <string>

#include "core/image/byte_source.h"
#include "core/mesh/mesh.h"

namespace veldan {

enum class MeshFormat { kStl, kObj, kPly };

Mesh ReadStl(ByteSource& source);
Mesh ReadObj(ByteSource& source);
Mesh ReadPly(ByteSource& source);
Mesh ReadMesh(ByteSource& source, MeshFormat format);

// The model format of a file whose first bytes are `head` and whose name ends in
// `extension` (lower case, without the dot): PLY by its first line, STL and OBJ by
// their names (their contents have no mark of their own); nothing for any other file.
std::optional<MeshFormat> MeshFormatOf(std::span<const std::uint8_t> head,
                                       const std::string& extension);

}  // namespace veldan
