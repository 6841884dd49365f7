#include "screens/display/display_bmp.h"

#include <algorithm>
#include <array>

#include "core/bmp/bmp_reading.h"
#include "core/bmp/row_reader.h"
#include "screens/display/video_mode.h"
#include "services/poll_abort_key.h"

namespace veldan {
namespace {

// The pixels of a packed row of 4 or 1 bits, one byte each, drawn with one span
// call per row. Only whole bytes give pixels (a 1-bit row of width 10 gives 8),
// and never more bytes than RowBuffer holds. Other bit counts give none.
std::size_t UnpackRow(const RowBuffer& row, std::uint16_t bitCount, std::int16_t width,
                      std::array<std::uint8_t, 8 * kRowBufferSize>& pixels) {
  if (width <= 0) return 0;
  const auto w = static_cast<std::size_t>(width);
  switch (bitCount) {
    case 4: {
      const std::size_t bytes = std::min(w / 2, kRowBufferSize);
      for (std::size_t j = 0; j < bytes; ++j) {
        pixels[2 * j] = static_cast<std::uint8_t>(row[j] >> 4);
        pixels[2 * j + 1] = static_cast<std::uint8_t>(row[j] & 0x0F);
      }
      return 2 * bytes;
    }
    case 1: {
      const std::size_t bytes = std::min(w / 8, kRowBufferSize);
      for (std::size_t j = 0; j < bytes; ++j) {
        for (std::size_t b = 0; b < 8; ++b) {
          pixels[8 * j + b] = static_cast<std::uint8_t>((row[j] >> (7 - b)) & 1);
        }
      }
      return 8 * bytes;
    }
    default:
      return 0;
  }
}

}  // namespace

void DisplayBmpFile(Program& program, std::string_view name) {
  ByteFile file = ByteFile::OpenRead(name);
  program.inputHeaders = ReadBmpHeaders(file);
  const BmpInfoHeader info = program.inputHeaders.info;
  // Above 8 bits no colour table is read: it would not fit FilePalette.
  ReadColorTable(file, ColorTableEntries(info.biBitCount, DeepColorTable::kNone),
                 program.filePalette);
  file.Seek(program.inputHeaders.file.bfOffBits);

  StartGraphics(program);

  // The screen row of the picture's bottom row, a 16-bit number as the width is
  // to the row reader; a picture of a negative height draws nothing.
  auto y = static_cast<std::int16_t>(static_cast<std::int64_t>(info.biHeight) - 1);
  const auto width = static_cast<std::int16_t>(info.biWidth);
  GraphicsDevice& graphics = program.graphics;
  std::array<std::uint8_t, 8 * kRowBufferSize> pixels{};
  while (y >= 0 && !file.Eof() && !program.state.abortRequested) {
    // The whole of RowBuffer is drawn from, not only what the read filled: a short
    // RLE8 row shows what the row before it left.
    ReadBmpRow(file, info, program.rowBuffer, program.rlePair);
    // The progress mark walks left along the top line as the drawing rises.
    graphics.PutPixel(y / 4, 0, y);
    if (info.biBitCount == 8) {
      // One byte per pixel already: straight from RowBuffer.
      const std::size_t count = width > 0 ? std::min<std::size_t>(width, kRowBufferSize) : 0;
      graphics.PutRow(y, std::span<const std::uint8_t>(program.rowBuffer.data(), count));
    } else {
      const std::size_t count = UnpackRow(program.rowBuffer, info.biBitCount, width, pixels);
      graphics.PutRow(y, std::span<const std::uint8_t>(pixels.data(), count));
    }
    --y;
    PollAbortKey(program);
  }
  file.Close();
  program.state.abortRequested = false;
}

}  // namespace veldan
