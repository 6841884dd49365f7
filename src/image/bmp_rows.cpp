#include "image/bmp_rows.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "core/bmp/bmp_layout.h"
#include "core/bmp/little_endian.h"

namespace veldan {
namespace {

constexpr int kRgb = 0;
constexpr int kRle8 = 1;
constexpr int kRle4 = 2;
constexpr int kBitFields = 3;
constexpr int kAlphaBitFields = 6;
// Decoding an RLE file in memory to turn it over: at most this many bytes of pixels.
constexpr std::int64_t kMaxTurnedBytes = std::int64_t{1} << 30;

// One colour channel of a bit-field pixel: where its bits are and how to widen them.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t max = 0;  // the largest value of the channel's bits
  int width = 0;          // its number of bits
  // Narrow channels are widened by repeating their bits (5 bits abcde give abcdeabc),
  // as ImageMagick and most readers do; wide ones keep their top 8 bits.
  std::uint8_t Of(std::uint32_t pixel) const {
    if (width == 0) return 0;
    const std::uint32_t v = (pixel & mask) >> shift;
    if (width >= 8) return static_cast<std::uint8_t>(v >> (width - 8));
    std::uint32_t out = 0;
    for (int at = 8 - width; at > -width; at -= width) out |= at >= 0 ? v << at : v >> -at;
    return static_cast<std::uint8_t>(out);
  }
};

Channel ChannelOf(std::uint32_t mask) {
  Channel c;
  c.mask = mask;
  if (mask == 0) return c;
  c.shift = std::countr_zero(mask);
  const std::uint32_t bits = mask >> c.shift;
  // Holes in a mask are not used by anyone; its lowest run of bits counts.
  c.width = std::countr_one(bits);
  c.max = c.width >= 32 ? 0xFFFFFFFFu : (1u << c.width) - 1;
  c.mask = c.max << c.shift;
  return c;
}

bool IsIndexed(int bits) {
  return bits == 1 || bits == 2 || bits == 4 || bits == 8;
}

// The checks of what the headers say, before anything else is read.
void CheckLayout(const BmpLayout& layout) {
  const int bits = layout.bits;
  const int compression = layout.compression;
  // OS/2 2.x headers use 3 and 4 for Huffman and RLE24, which nobody writes.
  if (layout.kind == BmpHeaderKind::kOs2Version2 && compression > kRle4) {
    throw ImageError("unsupported OS/2 compression");
  }
  const std::int64_t width = layout.width;
  const std::int64_t height = layout.height < 0 ? -layout.height : layout.height;
  if (width <= 0 || height == 0) throw ImageError("has no pixels");
  if (width > kMaxImageSide || height > kMaxImageSide) {
    throw ImageError("too large: " + std::to_string(width) + "x" + std::to_string(height) +
                     " (at most 65535 each way)");
  }
  if (!IsIndexed(bits) && bits != 16 && bits != 24 && bits != 32) {
    throw ImageError("unsupported " + std::to_string(bits) + " bits per pixel");
  }
  if (compression == kRle8 && bits != 8) throw ImageError("RLE8 needs 8 bits per pixel");
  if (compression == kRle4 && bits != 4) throw ImageError("RLE4 needs 4 bits per pixel");
  const bool fields = compression == kBitFields || compression == kAlphaBitFields;
  if (fields && bits != 16 && bits != 32) throw ImageError("bit fields need 16 or 32 bits");
  if (compression != kRle8 && compression != kRle4 && !fields && compression != kRgb) {
    throw ImageError("unsupported compression " + std::to_string(compression));
  }
}

}  // namespace

bool LooksLikeBmp(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
}

struct BmpRows::State {
  std::unique_ptr<ByteSource> source;
  ImageInfo info;
  BmpHeaders headers;
  int infoSize = 0;
  int bits = 0;
  int compression = kRgb;
  std::array<Channel, 3> channels;  // red, green, blue
  std::uint64_t dataStart = 0;
  std::size_t stride = 0;
  std::int64_t rowsRead = 0;
  std::vector<std::uint8_t> stored;  // one stored row
  // RLE decoding state.
  bool endOfBitmap = false;
  std::int64_t blankRows = 0;
  std::int64_t startX = 0;
  // A turned-over picture: uncompressed rows are sought one by one; compressed ones
  // from where each row's codes start (a first pass finds them), or, where the file
  // cannot seek, from the whole picture decoded into memory.
  bool reversed = false;
  bool seekRows = false;
  struct RleMark {
    std::uint64_t position = 0;
    std::int64_t startX = 0;
    std::int64_t blankRows = 0;
    bool endOfBitmap = false;
  };
  std::vector<RleMark> marks;
  std::vector<std::uint8_t> turned;

  void ReadHeaders();
  BmpLayout ReadInfoHeader(std::span<std::uint8_t> bytes);
  void ReadChannels(std::span<const std::uint8_t> bytes);
  void ReadColorTable(const BmpLayout& layout);
  void FindRows();
  void ReadUncompressed(std::span<std::uint8_t> row);
  void ReadRle(std::span<std::uint8_t> row);
  void ReadFileRow(std::span<std::uint8_t> row);
};

void BmpRows::State::ReadHeaders() {
  std::array<std::uint8_t, 14 + kLargestInfoHeader> bytes{};
  const BmpLayout layout = ReadInfoHeader(bytes);
  CheckLayout(layout);
  bits = layout.bits;
  compression = layout.compression;
  info.width = layout.width;
  info.height = layout.height < 0 ? -layout.height : layout.height;
  info.bottomUp = layout.height > 0;
  ReadChannels(bytes);
  if (IsIndexed(bits)) {
    ReadColorTable(layout);
  } else {
    info.kind = PixelKind::kRgb;
  }
  FindRows();
}

BmpLayout BmpRows::State::ReadInfoHeader(std::span<std::uint8_t> bytes) {
  source->ReadExact(bytes.first(18), "the file header");
  if (!LooksLikeBmp(bytes)) throw ImageError("not a BMP file");
  const std::uint32_t size = LittleU32(bytes, 14);
  const BmpHeaderKind kind =
      size > kLargestInfoHeader ? BmpHeaderKind::kUnknown : HeaderKindOf(static_cast<int>(size));
  if (kind == BmpHeaderKind::kUnknown) {
    throw ImageError("unsupported info header of " + std::to_string(size) + " bytes");
  }
  infoSize = static_cast<int>(size);
  source->ReadExact(bytes.subspan(18, size - 4), "the info header");
  std::array<std::uint8_t, 54> first{};
  std::copy_n(bytes.begin(), std::min<std::size_t>(54, 14 + size), first.begin());
  headers.file = DecodeFileHeader(std::span(first).first<14>());
  headers.info = DecodeInfoHeader(std::span(first).subspan<14, 40>());
  return DecodeBmpLayout(bytes.subspan(14, size));
}

// The colour channels of 16- and 32-bit pixels: their bit fields, or the defaults.
void BmpRows::State::ReadChannels(std::span<const std::uint8_t> bytes) {
  if (compression == kBitFields || compression == kAlphaBitFields) {
    std::array<std::uint32_t, 3> masks{};
    if (infoSize >= 52) {
      for (std::size_t i = 0; i < 3; ++i) masks[i] = LittleU32(bytes, 14 + 40 + 4 * i);
    } else {
      // After a 40-byte header the masks follow it (the alpha mask too for 6).
      std::array<std::uint8_t, 16> m{};
      const std::size_t count = compression == kAlphaBitFields ? 16 : 12;
      source->ReadExact(std::span(m).first(count), "the bit fields");
      for (std::size_t i = 0; i < 3; ++i) masks[i] = LittleU32(m, 4 * i);
    }
    for (std::size_t i = 0; i < 3; ++i) channels[i] = ChannelOf(masks[i]);
  } else if (bits == 16) {
    channels = {ChannelOf(0x7C00), ChannelOf(0x03E0), ChannelOf(0x001F)};
  } else if (bits == 32) {
    channels = {ChannelOf(0xFF0000), ChannelOf(0xFF00), ChannelOf(0xFF)};
  }
}

// The table after the info header: as many entries as it says it uses, else the full
// table. OS/2 headers come with 3-byte entries (read so by ImageMagick too).
void BmpRows::State::ReadColorTable(const BmpLayout& layout) {
  info.kind = PixelKind::kIndexed;
  const auto full = static_cast<std::uint32_t>(layout.FullColorTable());
  const std::uint32_t used = layout.colorsUsed;
  const std::uint32_t entries = used > 0 && used < full ? used : full;
  const std::size_t entryBytes = layout.kind == BmpHeaderKind::kWindows ? 4 : 3;
  std::vector<std::uint8_t> table(entries * entryBytes);
  source->ReadExact(table, "the colour table");
  info.palette.resize(entries);
  for (std::uint32_t i = 0; i < entries; ++i) {
    const std::uint8_t* e = table.data() + i * entryBytes;
    info.palette[i] = Rgb8{e[2], e[1], e[0]};
  }
  if (infoSize >= 40 && info.bottomUp) info.programHeaders = headers;
}

// The rows start at bfOffBits; 0 (some old writers) means right after the table.
void BmpRows::State::FindRows() {
  const auto offBits = static_cast<std::uint32_t>(headers.file.bfOffBits);
  dataStart = offBits != 0 ? offBits : source->Position();
  if (dataStart < source->Position()) {
    if (!source->Seek(dataStart)) throw ImageError("bad data offset " + std::to_string(offBits));
  } else {
    source->Skip(dataStart - source->Position(), "the pixel data");
  }
  stride = static_cast<std::size_t>(BmpStride(info.width, bits));
  const bool rle = compression == kRle8 || compression == kRle4;
  if (!rle && source->Size() != 0) {
    const std::uint64_t need = dataStart + static_cast<std::uint64_t>(stride) * info.height;
    if (need > source->Size()) {
      throw ImageError("truncated: the rows need " + std::to_string(need) +
                       " bytes, the file has " + std::to_string(source->Size()));
    }
  }
  stored.resize(rle ? 0 : stride);
}

void BmpRows::State::ReadUncompressed(std::span<std::uint8_t> row) {
  source->ReadExact(stored, "a row is missing");
  const auto w = static_cast<std::size_t>(info.width);
  const std::uint8_t* s = stored.data();
  switch (bits) {
    case 8:
      std::memcpy(row.data(), s, w);
      return;
    case 1:
    case 2:
    case 4:
      UnpackPixels(stored, bits, row.first(w));
      return;
    case 24:
      for (std::size_t x = 0; x < w; ++x) {
        row[3 * x] = s[3 * x + 2];
        row[3 * x + 1] = s[3 * x + 1];
        row[3 * x + 2] = s[3 * x];
      }
      return;
    default:
      break;
  }
  const std::size_t bytes = static_cast<std::size_t>(bits / 8);
  for (std::size_t x = 0; x < w; ++x) {
    const std::uint32_t p = bytes == 2 ? LittleU16(stored, 2 * x) : LittleU32(stored, 4 * x);
    row[3 * x] = channels[0].Of(p);
    row[3 * x + 1] = channels[1].Of(p);
    row[3 * x + 2] = channels[2].Of(p);
  }
}

// Runs and absolute runs place pixels from x on; what lies beyond the width is
// dropped. Delta codes leave the pixels they skip at index 0.
void BmpRows::State::ReadRle(std::span<std::uint8_t> row) {
  std::fill(row.begin(), row.end(), std::uint8_t{0});
  if (endOfBitmap) return;
  if (blankRows > 0) {
    --blankRows;
    return;
  }
  const std::int64_t w = info.width;
  std::int64_t x = startX;
  startX = 0;
  const bool four = compression == kRle4;
  auto put = [&](std::uint8_t value) {
    if (x < w) row[static_cast<std::size_t>(x)] = value;
    ++x;
  };
  std::array<std::uint8_t, 256> absolute{};
  for (;;) {
    std::array<std::uint8_t, 2> pair{};
    source->ReadExact(pair, "the compressed rows end early");
    const int count = pair[0];
    const int value = pair[1];
    if (count > 0) {
      for (int i = 0; i < count; ++i) {
        put(four ? static_cast<std::uint8_t>(i % 2 == 0 ? value >> 4 : value & 15)
                 : static_cast<std::uint8_t>(value));
      }
      continue;
    }
    if (value == 0) return;  // end of row
    if (value == 1) {        // end of bitmap: every row after this one is blank
      endOfBitmap = true;
      return;
    }
    if (value == 2) {  // delta: right by dx, down (up the picture) by dy rows
      std::array<std::uint8_t, 2> delta{};
      source->ReadExact(delta, "a delta code is cut off");
      if (delta[1] == 0) {
        x += delta[0];
        continue;
      }
      blankRows = delta[1] - 1;
      startX = x + delta[0];
      return;
    }
    // An absolute run of `value` pixels, its bytes filled up to an even count.
    const std::size_t bytes =
        four ? static_cast<std::size_t>((value + 1) / 2) : static_cast<std::size_t>(value);
    const std::size_t padded = bytes + (bytes & 1);
    source->ReadExact(std::span(absolute).first(padded), "an absolute run is cut off");
    for (int i = 0; i < value; ++i) {
      const std::uint8_t b = absolute[static_cast<std::size_t>(four ? i / 2 : i)];
      put(four ? static_cast<std::uint8_t>(i % 2 == 0 ? b >> 4 : b & 15) : b);
    }
  }
}

void BmpRows::State::ReadFileRow(std::span<std::uint8_t> row) {
  if (compression == kRle8 || compression == kRle4) {
    ReadRle(row);
  } else {
    ReadUncompressed(row);
  }
}

BmpRows::BmpRows(std::unique_ptr<ByteSource> source) : state_(std::make_unique<State>()) {
  state_->source = std::move(source);
  state_->ReadHeaders();
}

BmpRows::~BmpRows() = default;

const ImageInfo& BmpRows::Info() const {
  return state_->info;
}
bool BmpRows::Reverse() {
  State& s = *state_;
  if (s.rowsRead != 0 || s.reversed) return false;
  s.reversed = true;
  s.info.bottomUp = !s.info.bottomUp;
  const bool rle = s.compression == kRle8 || s.compression == kRle4;
  if (!rle && s.source->Size() != 0) {
    s.seekRows = true;
    return true;
  }
  if (s.source->Size() != 0) {
    std::vector<std::uint8_t> scratch(s.info.RowBytes());
    s.marks.resize(static_cast<std::size_t>(s.info.height));
    for (State::RleMark& mark : s.marks) {
      mark = State::RleMark{s.source->Position(), s.startX, s.blankRows, s.endOfBitmap};
      s.ReadRle(scratch);
    }
    return true;
  }
  const std::int64_t bytes = static_cast<std::int64_t>(s.info.RowBytes()) * s.info.height;
  if (bytes > kMaxTurnedBytes) throw ImageError("too large to turn over in memory");
  s.turned.resize(static_cast<std::size_t>(bytes));
  const std::size_t rowBytes = s.info.RowBytes();
  for (std::int64_t r = 0; r < s.info.height; ++r) {
    s.ReadFileRow(std::span(s.turned).subspan(static_cast<std::size_t>(r) * rowBytes, rowBytes));
  }
  return true;
}

void BmpRows::ReadRow(std::span<std::uint8_t> row) {
  State& s = *state_;
  if (s.rowsRead >= s.info.height) throw ImageError("read past the last row");
  const std::int64_t r = s.rowsRead++;
  if (!s.reversed) {
    s.ReadFileRow(row);
    return;
  }
  const std::int64_t fileRow = s.info.height - 1 - r;
  if (s.seekRows) {
    if (!s.source->Seek(s.dataStart + static_cast<std::uint64_t>(fileRow) * s.stride)) {
      throw ImageError("truncated: a row is missing");
    }
    s.ReadUncompressed(row);
    return;
  }
  if (!s.marks.empty()) {
    const State::RleMark& mark = s.marks[static_cast<std::size_t>(fileRow)];
    if (!s.source->Seek(mark.position)) throw ImageError("cannot go back to a row");
    s.startX = mark.startX;
    s.blankRows = mark.blankRows;
    s.endOfBitmap = mark.endOfBitmap;
    s.ReadRle(row);
    return;
  }
  const std::size_t rowBytes = s.info.RowBytes();
  std::memcpy(row.data(), s.turned.data() + static_cast<std::size_t>(fileRow) * rowBytes, rowBytes);
}

}  // namespace veldan
