#include "screens/generate/save_depth_map.h"

#include <span>

#include "core/bmp/bmp_writing.h"
#include "core/file/replacing_file.h"
#include "screens/display/video_mode.h"
#include "screens/generate/depth_map_shapes.h"
#include "screens/generate/standard_file.h"

namespace veldan {
namespace {
constexpr char kDepthMapName[] = "VELDAN.BMP";
}

void SaveDepthMap(Program& program) {
  if (RefuseStandardFile(program, kDepthMapName)) return;
  GraphicsDevice& graphics = program.graphics;
  StartGraphics(program);
  program.state.inputName = kDepthMapName;
  ReplacingFile made(kDepthMapName);
  ByteFile& file = made.File();

  const int width = graphics.GetMaxX() + 1;
  const int height = graphics.GetMaxY() + 1;
  BmpHeaders& headers = program.inputHeaders;
  headers = DepthMapHeaders(width, height);
  WriteBmpHeaders(file, headers);
  file.Seek(headers.file.bfOffBits);

  GenerateDepthMap(program);

  // The screen is the depth map: read it back bottom row first. The progress mark
  // goes on the screen after its row has been written, so it never reaches the file.
  const std::int64_t rowBytes = RowBytes(width, 8);
  const auto row =
      std::span<std::uint8_t>(program.rowBuffer).first(static_cast<std::size_t>(width));
  for (int y = height - 1; y >= 0; --y) {
    graphics.GetRow(y, row);
    WriteBmpRow(file, row, rowBytes);
    graphics.PutPixel(0, y, y % 256);
  }

  graphics.SetColor(12);
  graphics.SetTextStyle(0, 0, 1);
  graphics.SetTextJustify(1, 1);
  graphics.OutTextXY(graphics.GetMaxX() / 2, 20, "File saved as VELDAN.BMP");

  FinishStandardFile(program, made);
}

}  // namespace veldan
