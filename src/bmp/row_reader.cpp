#include "bmp/row_reader.h"

#include <algorithm>
#include <string>

#include "platform/program_exit.h"

namespace veldan {
namespace {

// Exit code of a file whose rows this reader cannot decode.
constexpr int kUnknownCompressionExit = 1;

constexpr auto kRowCapacity = static_cast<std::int64_t>(kRowBufferSize);

// Consumes `count` bytes of the file without keeping them; a file that ends
// first is a short read like any other.
void SkipBytes(ByteFile& file, std::int64_t count) {
  std::array<std::uint8_t, 512> scratch{};
  while (count > 0) {
    const auto take = static_cast<std::size_t>(std::min<std::int64_t>(count, scratch.size()));
    file.Read(std::span<std::uint8_t>(scratch.data(), take));
    count -= static_cast<std::int64_t>(take);
  }
}

// A row longer than RowBuffer keeps its first 2048 bytes; the rest is read and
// dropped, so the file stays positioned after the row. No screen mode is wider
// than 2048 pixels, so nothing visible is lost.
void ReadUncompressedRow(ByteFile& file, std::int64_t rowBytes, RowBuffer& row) {
  const std::int64_t kept = std::min(rowBytes, kRowCapacity);
  file.Read(std::span<std::uint8_t>(row.data(), static_cast<std::size_t>(kept)));
  SkipBytes(file, rowBytes - kept);
}

// Where a run starting at pixel `stored` begins in RowBuffer; its end when the
// run lies wholly beyond it (the run then keeps 0 bytes).
std::size_t Index(std::int64_t stored) {
  return static_cast<std::size_t>(std::min(stored, kRowCapacity));
}

void ReadPair(ByteFile& file, RlePair& pair) {
  std::array<std::uint8_t, 2> bytes{};
  file.Read(bytes);
  pair.count = bytes[0];
  pair.value = bytes[1];
}

// One RLE8 row, pair by pair. `stored` counts the pixels the row's pairs produce;
// only those with an index inside RowBuffer are kept, the others are consumed
// from the file and dropped. Every pass of the loop reads a pair, so the loop
// ends at the file's end at the latest.
void ReadRle8Row(ByteFile& file, std::int64_t width, RowBuffer& row, RlePair& pair) {
  // The pair left over from an earlier row means nothing for a file with no data
  // left; the row then stays as it was.
  if (file.Eof()) return;
  ReadPair(file, pair);
  std::int64_t stored = 0;
  for (;;) {
    if (pair.count == 0 && pair.value >= 1) {
      // Absolute run: `value` bytes, then one dropped byte when `value` is odd.
      const std::int64_t run = pair.value;
      const std::int64_t kept = std::clamp<std::int64_t>(kRowCapacity - stored, 0, run);
      file.Read(
          std::span<std::uint8_t>(row.data() + Index(stored), static_cast<std::size_t>(kept)));
      SkipBytes(file, run - kept + (run & 1));
      stored += run;
    } else if (pair.count >= 1) {
      const std::int64_t run = pair.count;
      const std::int64_t kept = std::clamp<std::int64_t>(kRowCapacity - stored, 0, run);
      std::fill_n(row.data() + Index(stored), kept, pair.value);
      stored += run;
    }
    // A pair of count 0 and value 0 ends the row and stores nothing.
    if (file.Eof()) return;
    ReadPair(file, pair);
    if (file.Eof() || (pair.count == 0 && pair.value == 0) || stored == width) return;
  }
}

}  // namespace

void ReadBmpRow(ByteFile& file, const BmpInfoHeader& info, RowBuffer& row, RlePair& pair) {
  // Width and compression are 16-bit numbers to the reader.
  const auto width = static_cast<std::int16_t>(info.biWidth);
  const auto compression = static_cast<std::int16_t>(info.biCompression);
  switch (compression) {
    case 0:
      // Bit counts other than 1, 4 and 8 give a row of 0 bytes: nothing is read.
      ReadUncompressedRow(file, RowBytes(width, info.biBitCount), row);
      return;
    case 1:
      ReadRle8Row(file, width, row, pair);
      return;
    default:
      // Ending here quietly with code 0 would report a failure as success.
      throw ProgramExit{kUnknownCompressionExit,
                        "Cannot read " + file.Name() + ": compression " +
                            std::to_string(info.biCompression) +
                            " is unknown (only 0, none, and 1, RLE8, can be read)"};
  }
}

}  // namespace veldan
