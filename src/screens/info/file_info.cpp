/*
 * Prints a BMP file's headers and colour table as text in two stages, each held on the screen
 * until a key is read. ShowFileInfo reads everything it needs first and closes the file, then
 * prints from the headers and palette kept in the program's state, which this replaces. The
 * verdict functions turn the bit count and the compression number into the remarks printed beside
 * them. They only label the picture: an unsuitable format is still listed.
 */
#include "screens/info/file_info.h"

#include <string>

#include "core/bmp/bmp_reading.h"
#include "core/palette/color_count.h"
#include "services/whole_key.h"

namespace veldan {
namespace {

const char* BitCountVerdict(std::uint16_t bitCount) {
  switch (bitCount) {
    case 1:
      return " (2-Color) *MUST BE CONVERTED TO 256 FOR VELDAN*";
    case 4:
      return " (16-Color) *MUST BE CONVERTED TO 256 FOR VELDAN*";
    case 8:
      return " (256-Color) Correct Format for VELDAN";
    default:
      return " (Unknown) *MUST BE CONVERTED TO 256 FOR VELDAN*";
  }
}

// The verdict takes the compression as the row reader does, as a 16-bit number,
// so that it says how the rows will really be read.
const char* CompressionVerdict(std::int32_t compression) {
  // Only the low 16 bits choose the verdict: 65537 becomes 1 and is called RLE, although the
  // number printed before it is the full 65537.
  switch (static_cast<std::int16_t>(compression)) {
    case 0:
      return "(None)";
    case 1:
      return "(RLE Compression)  ";
    default:
      return "(Unknown Compression) *MUST BE (NONE) OR (RLE) FOR VELDAN*";
  }
}

std::string Number(long long value) {
  return std::to_string(value);
}

}  // namespace

void ShowFileInfo(Program& program, std::string_view name) {
  Console& console = program.console;
  console.ClearScreen();

  ByteFile file = ByteFile::OpenRead(name);
  // These headers must be in place before the colour table is read, since ReadColorTable takes
  // them as its guide; header and info below refer to this same stored copy.
  program.inputHeaders = ReadBmpHeaders(file);
  const BmpFileHeader& header = program.inputHeaders.file;
  const BmpInfoHeader& info = program.inputHeaders.info;
  // Above 8 bits N is shown as it comes out in 16 bits (0 from 16 bits on), but no
  // colour table is read or listed: it would not fit FilePalette. A short table
  // lists the entries it holds.
  const int colors = ColorCount(info.biBitCount);
  const int entries = ReadColorTable(file, program.inputHeaders, program.filePalette);
  file.Close();

  // The product of line 16 wraps as a 32-bit number would.
  const auto imageSize = static_cast<std::int32_t>(static_cast<std::uint32_t>(
      static_cast<std::int64_t>(info.biWidth) * static_cast<std::int64_t>(info.biHeight)));

  console.WriteLine("Information about File: " + std::string(name) + " " + Number(info.biWidth) +
                    "x" + Number(info.biHeight) + "x" + Number(colors));
  console.WriteLine(std::string(76, '-'));
  console.WriteLine("File Size: " + Number(header.bfSize));
  console.WriteLine(std::string("File Type: ") +
                    (header.bfType == kBmpSignature ? "BM (BitMap)" : ""));
  console.WriteLine("Type Of BMP (# Bits/Pixel): " + Number(info.biBitCount) +
                    BitCountVerdict(info.biBitCount));
  console.WriteLine("Compression Scheme: " + Number(info.biCompression) + " " +
                    CompressionVerdict(info.biCompression));
  console.WriteLine("Reserved1: " + Number(header.bfReserved1));
  console.WriteLine("Reserved2: " + Number(header.bfReserved2));
  // The 14 and 40 are fixed text, whereas the structure size further down is the file's own
  // biSize, so the two can disagree.
  console.WriteLine("Size Of File Header: 14");
  console.WriteLine("Size Of Info Header: 40");
  // Four bytes per possible colour, not per entry found: an 8-bit file shows 1024 even when its
  // table is short.
  console.WriteLine("Size Of Color Info: " + Number(4LL * colors));
  console.WriteLine("Image Offset: " + Number(header.bfOffBits));
  console.WriteLine("Structure Size: " + Number(info.biSize));
  console.WriteLine("Picture Width: " + Number(info.biWidth));
  console.WriteLine("Picture Height: " + Number(info.biHeight));
  // Width times height rather than a header field: 640x480 gives 307200, and 50000x50000 wraps to
  // -1794967296.
  console.WriteLine("Image Size - # BitMap Bytes: " + Number(imageSize));
  console.WriteLine("# Color Planes: " + Number(info.biPlanes));
  console.WriteLine("---The Following Values are Frequently MisReported---");
  console.WriteLine("Horiz Resolution: " + Number(info.biXPelsPerMeter));
  console.WriteLine("Vert Resolution: " + Number(info.biYPelsPerMeter));
  console.WriteLine("# Colors Used: " + Number(info.biClrUsed));
  console.WriteLine("Important Colors: " + Number(info.biClrImportant));
  console.WriteLine("RGB Values to Follow: Be Prepared to Hit the <Pause> Key");
  ReadWholeKey(console);

  // With no entries the loop prints nothing, and the second key wait follows the first directly.
  for (int i = 0; i < entries; ++i) {
    const PaletteEntry& entry = program.filePalette[static_cast<std::size_t>(i)];
    console.Write("Col:");
    console.WriteRight(i, 3);
    console.Write(" R:");
    console.WriteRight(entry.red, 3);
    console.Write(" G:");
    console.WriteRight(entry.green, 3);
    console.Write(" B:");
    console.WriteRight(entry.blue, 3);
    console.WriteLine();
  }
  // Holds the end of the list, because DrawMenu clears the screen.
  ReadWholeKey(console);
}

}  // namespace veldan
