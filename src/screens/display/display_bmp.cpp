#include "screens/display/display_bmp.h"

#include <algorithm>
#include <utility>

#include "core/bmp/bmp_reading.h"
#include "core/bmp/row_reader.h"
#include "screens/display/video_mode.h"
#include "services/poll_abort_key.h"

namespace veldan {

namespace {

// The rows from the bottom up, until the top row, the file's end or Esc. Out of
// line from the caller, which holds the open file: in the browser build every call
// made where an exception must close something goes through a slow trampoline.
[[gnu::noinline]] void DrawRows(Program& program, ByteFile& file, const BmpInfoHeader& info) {
  // The screen row of the picture's bottom row, a 16-bit number as the width is
  // to the row reader; a picture of a negative height draws nothing.
  auto y = static_cast<std::int16_t>(static_cast<std::int64_t>(info.biHeight) - 1);
  const auto width = static_cast<std::int16_t>(info.biWidth);
  const std::size_t count = width > 0 ? std::min<std::size_t>(width, kRowBufferSize) : 0;
  GraphicsDevice& graphics = program.graphics;
  while (y >= 0 && !file.Eof() && !program.state.abortRequested) {
    // Every pixel of the row, one colour index each. The whole of RowBuffer is
    // drawn from, not only what the read filled: a short RLE8 row shows what the
    // row before it left.
    ReadPixelRow(file, info, program.rowBuffer, program.rlePair);
    // The progress mark walks left along the top line as the drawing rises.
    graphics.PutPixel(y / 4, 0, y);
    if (info.biBitCount == 1 || info.biBitCount == 4 || info.biBitCount == 8) {
      graphics.PutRow(y, std::span<const std::uint8_t>(program.rowBuffer.data(), count));
    }
    --y;
    PollAbortKey(program);
  }
}

}  // namespace

void DisplayBmpFile(Program& program, std::string_view name, ByteFile* keep,
                    const BmpHeaders* known) {
  ByteFile file = keep != nullptr ? ByteFile::OpenReadWhole(name) : ByteFile::OpenRead(name);
  program.inputHeaders = known != nullptr ? *known : ReadBmpHeaders(file);
  const BmpInfoHeader info = program.inputHeaders.info;
  ReadColorTable(file, program.inputHeaders, program.filePalette);
  file.Seek(program.inputHeaders.file.bfOffBits);

  StartGraphics(program);
  DrawRows(program, file, info);
  if (keep != nullptr) {
    *keep = std::move(file);
  } else {
    file.Close();
  }
  program.state.abortRequested = false;
}

}  // namespace veldan
