#pragma once
// The headers of a hidden image's file, made from its depth map's: shared by the
// generation run and the command-line renderer, so that both write the same file.
#include "core/bmp/bmp_headers.h"

namespace veldan {

// A whole 8-bit picture of the depth map's size, whatever the depth map is: a 40-byte
// info header, no compression, the full table at 54 and the rows where the depth
// map's are, or straight after the table when those would overlap it. The fields that
// only describe are the depth map's.
BmpHeaders HiddenImageHeaders(const BmpHeaders& depth);

}  // namespace veldan
