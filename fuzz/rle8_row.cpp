// RLE8 rows of any width: the first two bytes are biWidth (a 16-bit number to the
// reader), the rest is pair data read row after row to its end.
#include <memory>

#include "core/bmp/row_reader.h"
#include "fuzz_input.h"
#include "pc/program_exit.h"
#include "support/byte_file_probe.h"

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
    // Every row read takes at least one pair, so this ends with the data.
    while (!file.Eof()) {
      const std::int64_t before = test::PositionOf(file);
      ReadBmpRow(file, info, *row, pair);
      if (test::PositionOf(file) <= before) __builtin_trap();
    }
  } catch (const ProgramExit&) {
    // A run cut short by the end of the file is a runtime error, not a fault.
  }
  return 0;
}
