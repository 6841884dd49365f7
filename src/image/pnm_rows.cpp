/*
 * Reads the Netpbm family into rows of 8-bit grey or RGB, or 16-bit grey on request. The
 * constructor parses the header a byte at a time, with one byte of look-ahead, and leaves the
 * source exactly at the first sample. ReadRow then either parses digits as it goes (plain formats)
 * or loads one stored row and unpacks it. Most samples are scaled from maxval through State::Put;
 * bitmaps map straight to 0 or 255. Widen counts only before the first row.
 */
#include "image/pnm_rows.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace veldan {
namespace {

bool IsSpace(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

bool LooksLikePnm(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 2 && bytes[0] == 'P' && bytes[1] >= '1' && bytes[1] <= '7';
}

struct PnmRows::State {
  std::unique_ptr<ByteSource> source;
  ImageInfo info;
  int format = 0;  // 1..7
  int depth = 1;   // samples per pixel in the file
  std::uint32_t maxval = 1;
  bool plain = false;
  bool bitmap = false;  // 0 is white, 1 black (PBM and BLACKANDWHITE)
  // Set for PAM tuple types beginning with BLACKANDWHITE, where a nonzero sample is white, the
  // reverse of PBM.
  bool pamBitmap = false;
  std::vector<std::uint8_t> stored;
  std::int64_t rowsRead = 0;
  // One byte read too far, returned by the next Get; -1 means none. It must be empty before raw
  // rows start, because ReadExact goes to the source and would miss it.
  int peeked = -1;

  // Returns the next byte as 0..255, or -1 when the source gives no more.
  int Get() {
    if (peeked >= 0) {
      const int c = peeked;
      peeked = -1;
      return c;
    }
    std::array<std::uint8_t, 1> b{};
    if (source->ReadSome(b) != 1) return -1;
    return b[0];
  }
  // Skips blanks and comments, then reads a decimal number (bounded).
  std::uint32_t Number(const char* what) {
    int c = Get();
    for (;;) {
      if (c == '#') {
        while (c != '\n' && c != '\r' && c != -1) c = Get();
      } else if (IsSpace(c)) {
        c = Get();
      } else {
        break;
      }
    }
    if (c < '0' || c > '9') throw ImageError(std::string("bad number for ") + what);
    std::uint64_t v = 0;
    while (c >= '0' && c <= '9') {
      v = v * 10 + static_cast<std::uint64_t>(c - '0');
      // Checked after every digit, so v is at most 4294967295 before the next multiplication and
      // the 64-bit sum cannot wrap.
      if (v > 0xFFFFFFFFu) throw ImageError(std::string("number too large for ") + what);
      c = Get();
    }
    // The byte that ended the number is handed back, because it may be the single blank that
    // closes a raw header.
    peeked = c;
    return static_cast<std::uint32_t>(v);
  }
  std::string Word() {
    std::string w;
    int c = Get();
    while (c == ' ' || c == '\t') c = Get();
    while (c != -1 && !IsSpace(c) && w.size() < 64) {
      w += static_cast<char>(c);
      c = Get();
    }
    peeked = c;
    return w;
  }
  // Takes the newline as well, unlike Word, which hands its end byte back. Trailing blanks are
  // trimmed, which also removes the \r of a CRLF line.
  std::string RestOfLine() {
    std::string w;
    int c = Get();
    while (c == ' ' || c == '\t') c = Get();
    while (c != -1 && c != '\n' && w.size() < 256) {
      w += static_cast<char>(c);
      c = Get();
    }
    while (!w.empty() && IsSpace(static_cast<unsigned char>(w.back()))) w.pop_back();
    return w;
  }

  void ReadHeader();
  void ReadPam();
  // Adding maxval / 2 rounds to nearest. With maxval 1023, 512 gives (130560 + 511) / 1023 = 128,
  // where plain division would give 127. Samples above maxval count as maxval.
  std::uint8_t Scale(std::uint32_t v) const {
    if (v > maxval) v = maxval;
    return static_cast<std::uint8_t>((std::uint64_t{v} * 255 + maxval / 2) / maxval);
  }
  // Sample `c` of pixel `x` into a row handed on: 0..255, or 0..65535 in a wide row.
  void Put(std::span<std::uint8_t> row, std::size_t x, int c, std::uint32_t v) const {
    if (!info.wide) {
      const std::size_t channels = info.kind == PixelKind::kRgb ? 3 : 1;
      row[x * channels + static_cast<std::size_t>(c)] = Scale(v);
      return;
    }
    v = std::min(v, maxval);
    const auto wide = static_cast<std::uint16_t>((std::uint64_t{v} * 65535 + maxval / 2) / maxval);
    // Only grey pictures can be wide, so c is 0 here and x alone gives the position. The value is
    // stored in native byte order.
    std::memcpy(row.data() + 2 * x, &wide, 2);
  }
};

void PnmRows::State::ReadPam() {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool haveWidth = false;
  bool haveHeight = false;
  bool haveDepth = false;
  bool haveMax = false;
  std::string tupltype;
  for (int lines = 0;; ++lines) {
    // Bounds the work on a header that never reaches ENDHDR; comment lines count too.
    if (lines > 1000) throw ImageError("PAM header too long");
    int c = Get();
    while (IsSpace(c)) c = Get();
    if (c == -1) throw ImageError("truncated: the PAM header has no ENDHDR");
    if (c == '#') {
      while (c != '\n' && c != -1) c = Get();
      continue;
    }
    peeked = c;
    const std::string key = Word();
    if (key == "ENDHDR") {
      // Consumes the rest of the line with its newline, so that the next byte of the source is the
      // first sample.
      c = Get();
      while (c != '\n' && c != -1) c = Get();
      break;
    }
    if (key == "WIDTH") {
      width = Number("WIDTH");
      haveWidth = true;
    } else if (key == "HEIGHT") {
      height = Number("HEIGHT");
      haveHeight = true;
    } else if (key == "DEPTH") {
      // Clamped before the cast so a huge figure cannot turn negative as an int. 1000 is still
      // refused as unsupported below.
      depth = static_cast<int>(std::min<std::uint32_t>(Number("DEPTH"), 1000));
      haveDepth = true;
    } else if (key == "MAXVAL") {
      maxval = Number("MAXVAL");
      haveMax = true;
    } else if (key == "TUPLTYPE") {
      tupltype = RestOfLine();
    } else {
      throw ImageError("unknown PAM header line " + key);
    }
  }
  if (!haveWidth || !haveHeight || !haveDepth || !haveMax) {
    throw ImageError("the PAM header lacks WIDTH, HEIGHT, DEPTH or MAXVAL");
  }
  info.width = width;
  info.height = height;
  // A prefix match, so that BLACKANDWHITE_ALPHA counts too.
  if (tupltype.rfind("BLACKANDWHITE", 0) == 0) pamBitmap = true;
  // The depth alone decides between grey and RGB; 2 and 4 are the same with an alpha sample, which
  // ReadRow steps over.
  if (depth == 1 || depth == 2) {
    info.kind = PixelKind::kGrey;
  } else if (depth == 3 || depth == 4) {
    info.kind = PixelKind::kRgb;
  } else {
    throw ImageError("unsupported PAM depth " + std::to_string(depth));
  }
}

void PnmRows::State::ReadHeader() {
  std::array<std::uint8_t, 2> magic{};
  if (source->ReadSome(magic) != 2 || !LooksLikePnm(magic)) throw ImageError("not a Netpbm file");
  format = magic[1] - '0';
  plain = format <= 3;
  if (format == 7) {
    ReadPam();
  } else {
    info.width = Number("the width");
    info.height = Number("the height");
    bitmap = format == 1 || format == 4;
    // Bitmaps have no maxval in their header, so asking for one would swallow picture data.
    maxval = bitmap ? 1 : Number("the maxval");
    depth = (format == 3 || format == 6) ? 3 : 1;
    info.kind = depth == 3 ? PixelKind::kRgb : PixelKind::kGrey;
    // Exactly one blank ends the header of a raw file.
    const int c = Get();
    if (!IsSpace(c)) throw ImageError("bad header end");
  }
  if (info.width <= 0 || info.height <= 0) throw ImageError("has no pixels");
  if (info.width > kMaxImageSide || info.height > kMaxImageSide) {
    throw ImageError("too large: " + std::to_string(info.width) + "x" +
                     std::to_string(info.height) + " (at most 65535 each way)");
  }
  if (maxval == 0 || maxval > 65535) throw ImageError("bad maxval " + std::to_string(maxval));
  info.bottomUp = false;
  const std::size_t sampleBytes = maxval > 255 ? 2 : 1;
  const auto w = static_cast<std::size_t>(info.width);
  // Raw PBM packs 8 pixels to a byte and pads each row: 10 pixels take 2 bytes. Otherwise 10 RGB
  // pixels with maxval 1023 take 10 * 3 * 2 = 60.
  const std::size_t rowBytes =
      format == 4 ? (w + 7) / 8 : w * static_cast<std::size_t>(depth) * sampleBytes;
  if (!plain) {
    // A size of 0 means the length is unknown, and a short file is then noticed only in ReadRow.
    // Extra bytes after the rows are accepted.
    if (source->Size() != 0) {
      const std::uint64_t need = source->Position() + static_cast<std::uint64_t>(rowBytes) *
                                                          static_cast<std::uint64_t>(info.height);
      if (need > source->Size()) {
        throw ImageError("truncated: the rows need " + std::to_string(need) +
                         " bytes, the file has " + std::to_string(source->Size()));
      }
    }
    stored.resize(rowBytes);
  }
}

PnmRows::PnmRows(std::unique_ptr<ByteSource> source) : state_(std::make_unique<State>()) {
  state_->source = std::move(source);
  state_->ReadHeader();
}
PnmRows::~PnmRows() = default;
const ImageInfo& PnmRows::Info() const {
  return state_->info;
}

bool PnmRows::Widen() {
  State& s = *state_;
  // Up to maxval 255 a sample already fits in a byte, and bitmaps have just two levels, so 16 bits
  // would add nothing.
  if (s.maxval <= 255 || s.info.kind != PixelKind::kGrey || s.bitmap || s.pamBitmap ||
      s.rowsRead > 0) {
    return false;
  }
  s.info.wide = true;
  return true;
}

void PnmRows::ReadRow(std::span<std::uint8_t> row) {
  State& s = *state_;
  if (s.rowsRead >= s.info.height) throw ImageError("read past the last row");
  ++s.rowsRead;
  const auto w = static_cast<std::size_t>(s.info.width);
  const int outChannels = s.info.kind == PixelKind::kRgb ? 3 : 1;
  if (s.plain) {
    for (std::size_t x = 0; x < w; ++x) {
      for (int c = 0; c < s.depth; ++c) {
        std::uint32_t v = 0;
        if (s.bitmap) {
          // Plain PBM digits need no blanks between them.
          int ch = s.Get();
          while (IsSpace(ch) || ch == '#') {
            if (ch == '#') {
              while (ch != '\n' && ch != -1) ch = s.Get();
            }
            ch = s.Get();
          }
          if (ch != '0' && ch != '1') throw ImageError("truncated: a row is missing");
          // PBM's 1 is black. The result goes straight into the row because Put would scale it
          // against a maxval of 1.
          v = ch == '1' ? 0 : 255;
          row[x] = static_cast<std::uint8_t>(v);
          continue;
        }
        // Number's own message would speak of a bad number; at this point running out of digits
        // means the picture is incomplete.
        try {
          v = s.Number("a sample");
        } catch (const ImageError&) {
          throw ImageError("truncated: a row is missing");
        }
        s.Put(row, x, c, v);
      }
    }
    return;
  }
  s.source->ReadExact(s.stored, "a row is missing");
  const std::uint8_t* p = s.stored.data();
  if (s.format == 4) {
    // The leftmost pixel is the top bit: x = 10 reads byte 1, shifted right by 7 - 2 = 5.
    for (std::size_t x = 0; x < w; ++x) row[x] = ((p[x / 8] >> (7 - x % 8)) & 1) ? 0 : 255;
    return;
  }
  const bool wide = s.maxval > 255;
  // With maxval 255 and no alpha the stored bytes are already the result, so the row is copied
  // whole.
  if (!wide && s.maxval == 255 && !s.pamBitmap && s.depth == outChannels) {
    std::copy(s.stored.begin(), s.stored.end(), row.begin());
    return;
  }
  const auto depth = static_cast<std::size_t>(s.depth);
  for (std::size_t x = 0; x < w; ++x) {
    for (int c = 0; c < outChannels; ++c) {
      // Steps by the file's depth but visits only the output channels. In RGBA, pixel 2 uses
      // samples 8, 9 and 10, and alpha at 11 is never read.
      const std::size_t i = x * depth + static_cast<std::size_t>(c);
      // Samples of two bytes have the high byte first.
      std::uint32_t v = wide ? (std::uint32_t{p[2 * i]} << 8) | p[2 * i + 1] : p[i];
      if (s.pamBitmap) {
        row[x * static_cast<std::size_t>(outChannels) + static_cast<std::size_t>(c)] = v ? 255 : 0;
      } else {
        s.Put(row, x, c, v);
      }
    }
  }
}

}  // namespace veldan
