#pragma once
// Which BMP files the program shows and uses: Windows and OS/2 2.x headers, 1, 4
// or 8 bits per pixel, uncompressed or RLE8, rows stored bottom-up, at most
// kMaxBmpSide pixels each way. Anything else is refused before it is drawn.
#include <cstdint>
#include <optional>
#include <string>

#include "core/bmp/bmp_headers.h"

namespace veldan {

// The widest and tallest picture: rows and columns are 16-bit numbers to the readers.
inline constexpr std::int32_t kMaxBmpSide = 32767;

// Why a file cannot be read, the lines of a message that names the file first.
struct BmpRefusal {
  std::string what;   // what the file is: "has 24 bits per pixel"
  std::string reads;  // what the program reads: "VELDAN reads 1, 4 and 8."
  std::string todo;   // what to do: "Convert it to an uncompressed BMP of 8 bits ..."
};

// Nothing for a file the program reads.
std::optional<BmpRefusal> WhyUnreadable(const BmpInfoHeader& info);

}  // namespace veldan
