/*
 * Decides from an upload's bytes and name whether it is kept, converted or refused, and words the
 * message for the user. CheckUpload asks the contents first: a BMP signature leads to CheckBmp,
 * and another known picture signature asks for conversion whatever the file is called. Only then
 * does the name count, for the driver file and for colour maps, whose contents are checked in
 * turn. What passes none of these tests is refused. A verdict with an empty message means there is
 * nothing to tell.
 */
#include "web/upload_check.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>

#include "core/bmp/bmp_headers.h"
#include "core/bmp/readable_bmp.h"
#include "core/file/find_files.h"
#include "core/graphics/driver_file.h"

namespace veldan {
namespace {

bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view prefix, std::size_t at = 0) {
  // Keeps the comparison below from running past the end of a short file.
  if (bytes.size() < at + prefix.size()) return false;
  // The prefix is compared as unsigned bytes: where char is signed, '\x89' is negative and would
  // never equal the byte 0x89.
  return std::equal(prefix.begin(), prefix.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// The kind of picture other programs write, by its first bytes; empty for none we know.
std::string_view PictureKind(std::span<const std::uint8_t> bytes) {
  if (StartsWith(bytes, "\x89PNG\r\n\x1a\n")) return "PNG";
  if (StartsWith(bytes, "\xFF\xD8\xFF")) return "JPEG";
  if (StartsWith(bytes, "GIF87a") || StartsWith(bytes, "GIF89a")) return "GIF";
  // RIFF is a container that sound files use too. Bytes 4 to 7 hold a length, so the format's own
  // name is looked for at offset 8.
  if (StartsWith(bytes, "RIFF") && StartsWith(bytes, "WEBP", 8)) return "WebP";
  return {};
}

std::string Quantity(std::size_t count, std::string_view unit) {
  return std::to_string(count) + " " + std::string(unit) + (count == 1 ? "" : "s");
}

UploadVerdict CheckBmp(const std::string& name, std::span<const std::uint8_t> bytes) {
  constexpr std::size_t kHeaders = BmpFileHeader::kSize + BmpInfoHeader::kSize;
  // A file cut short is the program's to report, as it reports any file it reads.
  const std::string stops = ": the program stops with Runtime error 100 when it reads it.";
  // The fixed-size spans below need all these bytes to be present. The 54 in the message is
  // written out and has to match kHeaders.
  if (bytes.size() < kHeaders) {
    return {UploadKind::kKeep, name + " is shorter than a BMP's headers (" +
                                   Quantity(bytes.size(), "byte") + " of 54)" + stops};
  }
  const BmpFileHeader file = DecodeFileHeader(bytes.first<BmpFileHeader::kSize>());
  const BmpInfoHeader info =
      DecodeInfoHeader(bytes.subspan<BmpFileHeader::kSize, BmpInfoHeader::kSize>());
  // Asked before the length check, so a BMP of a kind the program can't read is offered for
  // conversion even when it is also cut short.
  if (const auto refusal = WhyUnreadable(info)) {
    return {UploadKind::kConvert, name + " " + refusal->what + ": " + refusal->reads};
  }
  // Only uncompressed rows have a length that follows from width and depth; compressed data is
  // kept without a length check.
  if (info.biCompression == 0) {
    // Summed in 64 bits. An 8-bit picture of 100 x 50 with its pixels at offset 1078 needs 1078 +
    // 100 * 50 = 6078 bytes; a longer file passes.
    const std::int64_t needed =
        std::int64_t{file.bfOffBits} + RowBytes(info.biWidth, info.biBitCount) * info.biHeight;
    if (static_cast<std::int64_t>(bytes.size()) < needed) {
      return {UploadKind::kKeep, name + " is shorter than its header says (" +
                                     Quantity(bytes.size(), "byte") + " of " +
                                     std::to_string(needed) + ")" + stops};
    }
  }
  return {UploadKind::kKeep, ""};
}

// Colour maps are text: a zero byte means some other kind of file.
bool LooksLikeText(std::span<const std::uint8_t> bytes) {
  // Looks at the first 4096 bytes at most, so a zero byte further on goes unnoticed. An empty file
  // counts as text.
  const auto head = bytes.first(std::min<std::size_t>(bytes.size(), 4096));
  return std::find(head.begin(), head.end(), std::uint8_t{0}) == head.end();
}

}  // namespace

std::string UploadNameFor(std::string_view name) {
  // A character outside printable ASCII becomes a blank, which no DOS name holds:
  // the finder's name for the result drops it.
  std::string typable(name);
  for (char& c : typable) {
    // Works whether char is signed or not: a byte above 127 is either negative, below ' ', or
    // above '~'.
    if (c < ' ' || c > '~') c = ' ';
  }
  return DosNameFor(typable);
}

UploadVerdict CheckUpload(std::string_view name, std::span<const std::uint8_t> bytes) {
  const std::string shown(name);
  if (StartsWith(bytes, "BM")) return CheckBmp(shown, bytes);
  const std::string_view picture = PictureKind(bytes);
  if (!picture.empty()) {
    return {UploadKind::kConvert,
            shown + " is a " + std::string(picture) + " picture: VELDAN reads BMP files only."};
  }
  // Names are looked up in any letter case, as the program does.
  std::string dosName = UploadNameFor(name);
  // The cast matters because toupper is undefined for negative values other than EOF.
  for (char& c : dosName) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (dosName == kDriverFileName) {
    if (IsDriverFile(bytes)) return {UploadKind::kKeep, ""};
    return {UploadKind::kRefuse, shown +
                                     " was not uploaded: it is not VELDAN's driver file, and the "
                                     "page's folder has that file already."};
  }
  // The name is in capitals by now, so "sky.map" matches as well.
  if (dosName.ends_with(".MAP")) {
    if (LooksLikeText(bytes)) return {UploadKind::kKeep, ""};
    return {UploadKind::kRefuse, shown +
                                     " was not uploaded: it is not a colour map, which is text, "
                                     "one line of red, green and blue for each of 256 colours."};
  }
  return {UploadKind::kRefuse,
          shown +
              " was not uploaded: VELDAN reads BMP pictures, colour maps (.MAP) and its driver "
              "file, and this is none of them."};
}

}  // namespace veldan
