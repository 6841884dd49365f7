// A whole BMP file as the display reads it: headers, colour table, then rows of
// any bit count and compression until the file or the picture ends.
#include <algorithm>
#include <memory>

#include "core/bmp/bmp_reading.h"
#include "core/bmp/row_reader.h"
#include "fuzz_input.h"
#include "pc/program_exit.h"
#include "support/byte_file_probe.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace veldan;
  fuzz::MemoryFile memory({data, size});
  // Heap blocks of their own, so that a write past either shows at once.
  auto row = std::make_unique<RowBuffer>();
  auto palette = std::make_unique<Palette>();
  RlePair pair;
  try {
    ByteFile file = ByteFile::OpenRead(memory.Name());
    const BmpHeaders headers = ReadBmpHeaders(file);
    const BmpInfoHeader& info = headers.info;
    ReadColorTable(file, headers, *palette);
    file.Seek(headers.file.bfOffBits);
    // Heights are 16-bit to the readers; a few hundred rows reach every path.
    const int rows = std::min<int>(static_cast<std::int16_t>(info.biHeight), 300);
    const bool uncompressed = static_cast<std::int16_t>(info.biCompression) == 0;
    const std::int64_t rowBytes =
        RowBytes(static_cast<std::int16_t>(info.biWidth), info.biBitCount);
    // As the hidden image reads its depth map: row after row whether or not data is
    // left, so that a row read at the end of the file is tried as well.
    for (int y = 0; y < rows; ++y) ReadPixelRow(file, info, *row, pair);
    // An uncompressed row takes exactly its stored length, however wide it is.
    // Checked once at the end: finding the position walks the file, which moves its
    // read-ahead, and rows must meet the read-ahead's end where reading puts it.
    // (Rows of 0 bytes may stand past the end, which shows as the end.)
    const std::int64_t end = headers.file.bfOffBits + std::max(rows, 0) * rowBytes;
    if (uncompressed && test::PositionOf(file) != std::min(end, file.Size())) __builtin_trap();
  } catch (const ProgramExit&) {
    // Runtime errors and refusals are the program's orderly ends.
  }
  return 0;
}
