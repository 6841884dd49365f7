#include "core/bmp/row_reader.h"

#include <algorithm>
#include <string>

#include "core/bmp/bmp_layout.h"
#include "pc/program_exit.h"

namespace veldan {
namespace {

// Exit code of a file whose rows this reader cannot decode.
constexpr int kUnknownCompressionExit = exit_code::kCannotRun;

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
std::span<std::uint8_t> ReadUncompressedRow(ByteFile& file, std::int64_t rowBytes, RowBuffer& row) {
  const std::int64_t kept = std::min(rowBytes, kRowCapacity);
  const std::span<std::uint8_t> filled(row.data(), static_cast<std::size_t>(kept));
  file.Read(filled);
  SkipBytes(file, rowBytes - kept);
  return filled;
}

// Where a run starting at pixel `stored` begins in RowBuffer; its end when the
// run lies wholly beyond it (the run then keeps 0 bytes).
std::size_t Index(std::int64_t stored) {
  return static_cast<std::size_t>(std::min(stored, kRowCapacity));
}

// Walks the file's read-ahead bytes directly, so that a pair costs a few
// compares instead of calls into the file; the file's position is brought up to
// date when the cursor goes. Reads past the end are short reads, as block reads
// of the file are.
class ByteCursor {
 public:
  explicit ByteCursor(ByteFile& file) : file_(file), bytes_(file.Peek()) {}
  ~ByteCursor() {
    try {
      file_.Advance(at_);
    } catch (const ProgramExit&) {
      // Cannot happen: the cursor only moves over bytes the file has shown it.
    }
  }
  ByteCursor(const ByteCursor&) = delete;
  ByteCursor& operator=(const ByteCursor&) = delete;

  bool AtEnd() {
    if (at_ < bytes_.size()) return false;
    Refill();
    return bytes_.empty();
  }
  std::uint8_t Byte() {
    if (AtEnd()) throw RuntimeError(dos_error::kReadPastEnd);
    return bytes_[at_++];
  }
  // The visible bytes not yet walked, for loops that take several at a time;
  // Skip(n), n at most Left(), moves past them.
  const std::uint8_t* Here() const { return bytes_.data() + at_; }
  std::size_t Left() const { return bytes_.size() - at_; }
  void Skip(std::size_t count) { at_ += count; }
  // `count` bytes into `out` (which may be shorter: the rest is dropped).
  void Read(std::int64_t count, std::uint8_t* out, std::size_t keep) {
    while (count > 0) {
      if (AtEnd()) throw RuntimeError(dos_error::kReadPastEnd);
      const auto take =
          static_cast<std::size_t>(std::min<std::int64_t>(count, bytes_.size() - at_));
      const std::size_t kept = std::min(take, keep);
      std::copy_n(bytes_.data() + at_, kept, out);
      out += kept;
      keep -= kept;
      at_ += take;
      count -= static_cast<std::int64_t>(take);
    }
  }

 private:
  void Refill() {
    file_.Advance(at_);
    at_ = 0;
    bytes_ = file_.Peek();
  }

  ByteFile& file_;
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

// Stores an encoded run of `count` (at least 1) pixels starting at pixel
// `stored`; the part beyond RowBuffer is dropped.
inline void StoreRun(std::uint8_t* out, std::int64_t stored, std::uint8_t count,
                     std::uint8_t value) {
  if (stored + count <= kRowCapacity) {
    std::uint8_t* at = out + stored;
    for (int i = 0; i < count; ++i) at[i] = value;
  } else if (stored < kRowCapacity) {
    std::fill(out + stored, out + kRowCapacity, value);
  }
}

// How the fast pair loop handed the row back.
enum class FastEnd {
  kStop,   // it read the pair that ends the row
  kApply,  // it read a pair whose bytes run past the visible ones: apply it carefully
  kSlow,   // fewer than 3 bytes are visible: read the next pair carefully
};

// Reads and applies pairs straight from the visible bytes while at least 3 of
// them are left. Then a pair can be read without a short read, and the file is
// not at its end after it, so of the careful loop's stop rules only the
// end-of-row pair and a full row remain. Absolute runs are applied here only
// when they lie wholly inside the visible bytes; the cursor's position is
// brought up to date before returning, so the careful path goes on from there.
FastEnd ReadVisiblePairs(ByteCursor& in, std::int64_t width, std::uint8_t* out,
                         std::int64_t& stored, std::uint8_t& count, std::uint8_t& value) {
  const std::uint8_t* const begin = in.Here();
  const std::uint8_t* const end = begin + in.Left();
  const std::uint8_t* at = begin;
  FastEnd result = FastEnd::kSlow;
  while (end - at >= 3) {
    count = at[0];
    value = at[1];
    at += 2;
    if ((count == 0 && value == 0) || stored == width) {
      result = FastEnd::kStop;
      break;
    }
    if (count >= 1) {
      StoreRun(out, stored, count, value);
      stored += count;
    } else {
      // Absolute run: `value` bytes, then one dropped byte when `value` is odd.
      const std::ptrdiff_t length = value + (value & 1);
      if (end - at < length) {
        result = FastEnd::kApply;
        break;
      }
      const std::int64_t kept = std::clamp<std::int64_t>(kRowCapacity - stored, 0, value);
      std::copy_n(at, kept, out + Index(stored));
      at += length;
      stored += value;
    }
  }
  in.Skip(static_cast<std::size_t>(at - begin));
  return result;
}

// One RLE8 row, pair by pair. `stored` counts the pixels the row's pairs produce;
// only those with an index inside RowBuffer are kept, the others are consumed
// from the file and dropped. Every pass of the loop reads a pair, so the loop
// ends at the file's end at the latest. Most pairs go through ReadVisiblePairs;
// the careful steps here take the first pair, pairs near the end of the visible
// bytes and the file's last bytes.
std::span<std::uint8_t> ReadRle8Row(ByteFile& file, std::int64_t width, RowBuffer& row,
                                    RlePair& pair) {
  ByteCursor in(file);
  // The pair left over from an earlier row means nothing for a file with no data
  // left; the row then stays as it was.
  if (in.AtEnd()) return {};
  // The pair is kept in locals while the row is decoded (RowBuffer's bytes may
  // alias anything, which would make every store reload it) and left in `pair`.
  std::uint8_t count = in.Byte();
  std::uint8_t value = in.Byte();
  std::int64_t stored = 0;
  std::uint8_t* const out = row.data();
  for (;;) {
    if (count >= 1) {
      StoreRun(out, stored, count, value);
      stored += count;
    } else if (value >= 1) {
      // Absolute run: `value` bytes, then one dropped byte when `value` is odd.
      const std::int64_t kept = std::clamp<std::int64_t>(kRowCapacity - stored, 0, value);
      in.Read(value + (value & 1), out + Index(stored), static_cast<std::size_t>(kept));
      stored += value;
    }
    // The next pairs; a pair of count 0 and value 0 ends the row and stores nothing.
    const FastEnd fast = ReadVisiblePairs(in, width, out, stored, count, value);
    if (fast == FastEnd::kStop) break;
    if (fast == FastEnd::kApply) continue;
    if (in.AtEnd()) break;
    count = in.Byte();
    value = in.Byte();
    if (in.AtEnd() || (count == 0 && value == 0) || stored == width) break;
  }
  pair.count = count;
  pair.value = value;
  // Runs store from index 0 without gaps, so the stored pixels are one prefix.
  return std::span<std::uint8_t>(row).first(Index(stored));
}

}  // namespace

std::span<std::uint8_t> ReadBmpRow(ByteFile& file, const BmpInfoHeader& info, RowBuffer& row,
                                   RlePair& pair) {
  // Width and compression are 16-bit numbers to the reader.
  const auto width = static_cast<std::int16_t>(info.biWidth);
  const auto compression = static_cast<std::int16_t>(info.biCompression);
  switch (compression) {
    case 0:
      // Bit counts other than 1, 4 and 8 give a row of 0 bytes: nothing is read.
      return ReadUncompressedRow(file, RowBytes(width, info.biBitCount), row);
    case 1:
      return ReadRle8Row(file, width, row, pair);
    default:
      // Ending here quietly with code 0 would report a failure as success.
      throw ProgramExit{kUnknownCompressionExit,
                        "Cannot read " + file.Name() + ": compression " +
                            std::to_string(info.biCompression) +
                            " is unknown (only 0, none, and 1, RLE8, can be read)"};
  }
}

void UnpackPixels(RowBuffer& row, std::uint16_t bitCount, std::int64_t width) {
  if (bitCount != 1 && bitCount != 4) return;
  const auto pixels = static_cast<std::size_t>(std::clamp<std::int64_t>(width, 0, kRowCapacity));
  UnpackPixels(row, bitCount, std::span(row).first(pixels));
}

std::span<std::uint8_t> ReadPixelRow(ByteFile& file, const BmpInfoHeader& info, RowBuffer& row,
                                     RlePair& pair) {
  const std::span<std::uint8_t> stored = ReadBmpRow(file, info, row, pair);
  if (info.biBitCount != 1 && info.biBitCount != 4) return stored;
  const auto width = static_cast<std::int16_t>(info.biWidth);
  UnpackPixels(row, info.biBitCount, width);
  return std::span<std::uint8_t>(row).first(
      static_cast<std::size_t>(std::clamp<std::int64_t>(width, 0, kRowCapacity)));
}

}  // namespace veldan
