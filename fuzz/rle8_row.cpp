// RLE8 rows of any width: the first two bytes are biWidth (a 16-bit number to the
// reader), the rest is pair data read row after row to its end.
#include <memory>

#include "core/bmp/row_reader.h"
#include "fuzz_input.h"
#include "pc/program_exit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace veldan;
  fuzz::InputCursor in(data, size);
  BmpInfoHeader info;
  info.biWidth = static_cast<std::int16_t>(in.U16());
  info.biBitCount = 8;
  info.biCompression = 1;
  fuzz::MemoryFile memory(in.Rest());
  auto row = std::make_unique<RowBuffer>();  // its own heap block: overruns show
  RlePair pair;
  try {
    ByteFile file = ByteFile::OpenRead(memory.Name());
    // Every row read takes at least one pair of bytes, so this ends with the data,
    // after at most half as many rows as there are bytes. (Counted, not measured:
    // walking the file to find its position would move its read-ahead to each
    // row's start, and no row would ever cross the read-ahead's end.)
    const std::size_t most = in.Rest().size() / 2 + 1;
    for (std::size_t rows = 0; !file.Eof(); ++rows) {
      if (rows == most) __builtin_trap();
      ReadBmpRow(file, info, *row, pair);
    }
  } catch (const ProgramExit&) {
    // A run cut short by the end of the file is a runtime error, not a fault.
  }
  return 0;
}
