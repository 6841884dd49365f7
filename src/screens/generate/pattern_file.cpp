/*
 * Makes a 100 x 100 BMP of random dots, showing each pixel on the screen as it is computed. The
 * headers go out first, then the pixel rows from the bottom up, and FinishStandardFile fills in
 * the colour table between them last.
 */
#include "screens/generate/pattern_file.h"

#include <span>

#include "core/bmp/bmp_writing.h"
#include "core/file/replacing_file.h"
#include "screens/display/video_mode.h"
#include "screens/generate/standard_file.h"

namespace veldan {
namespace {
constexpr char kPatternName[] = "PTVELDAN.BMP";
constexpr int kSide = 100;
}  // namespace

void GeneratePatternFile(Program& program) {
  if (RefuseStandardFile(program, kPatternName)) return;
  GraphicsDevice& graphics = program.graphics;
  StartGraphics(program);
  graphics.OutTextXY(0, 0, "Generating Pattern File PTVELDAN.BMP");

  program.state.patternName = kPatternName;
  ReplacingFile made(kPatternName);
  ByteFile& file = made.File();
  BmpHeaders& headers = program.inputHeaders;
  SetStandardHeader(headers);
  // 54 bytes of headers, 256 * 4 = 1024 of colour table and 100 * 100 = 10000 of pixels; a row of
  // 100 is a multiple of four and needs no padding.
  headers.file.bfSize = 11078;
  headers.info.biWidth = kSide;
  program.state.patternWidth = kSide;
  program.state.repeatScale = kSide;
  headers.info.biHeight = kSide;
  headers.info.biSizeImage = kSide * kSide;
  WriteBmpHeaders(file, headers);
  file.Seek(headers.file.bfOffBits);

  // Each pixel leaves the ramp 50, 49, ... of the middle row by a random multiple
  // (-2..+2) of its distance from that row: one draw per pixel, in row order.
  const int top = graphics.GetMaxY() / 2;
  const auto row = std::span<std::uint8_t>(program.rowBuffer).first(kSide);
  for (int r = kSide - 1; r >= 0; --r) {
    for (int c = 0; c < kSide; ++c) {
      const int R = static_cast<int>(program.random.Next(5));
      // Adding 1024, four times 256, changes no result but keeps the sum positive for %: its
      // minimum is 1024 - 49 - 100 = 875. With r = 40, c = 10, R = 4 it is 1024 + 40 + 20 = 1084,
      // giving 60.
      const int value = (1024 + (50 - c) + (R - 2) * (50 - r)) % 256;
      row[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(value);
      graphics.PutPixel(c, top + r, value);
    }
    WriteBmpRow(file, row, kSide);
  }

  FinishStandardFile(program, made);
}

}  // namespace veldan
