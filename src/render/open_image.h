#pragma once
// Opens a picture file with the reader its first bytes call for.
#include <memory>
#include <string>

#include "image/image_rows.h"

namespace veldan {

// BMP, PNG, JPEG or Netpbm by content; an ImageError when the file cannot be opened
// or is none of them ("not a PNG file" when its name says PNG).
std::unique_ptr<ImageRows> OpenImage(const std::string& path);

}  // namespace veldan
