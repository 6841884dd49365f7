#include "screens/generate/depth_map_shapes.h"

#include <array>
#include <string>

#include "core/shapes/shapes.h"

namespace veldan {
namespace {

constexpr int kThick = 3;
constexpr int kMenuColor = 100;

void DrawMenu(GraphicsDevice& graphics) {
  static constexpr std::array<const char*, 8> kLines = {"Options",   "(D)oughnut",    "(S)phere",
                                                        "(P)yramid", "(W)aves",       "(C)olumns",
                                                        "(M)essage", "(T)est Pattern"};
  graphics.SetTextStyle(0, 0, 2);
  graphics.SetColor(kMenuColor);
  const int pitch = graphics.TextHeight("H") + 2;
  for (std::size_t k = 0; k < kLines.size(); ++k) {
    graphics.OutTextXY(0, static_cast<int>(k) * pitch, kLines[k]);
  }
}

void AskAndDrawMessage(Program& program) {
  GraphicsDevice& graphics = program.graphics;
  graphics.SetTextJustify(1, 1);
  graphics.SetColor(kMenuColor);
  graphics.OutTextXY(graphics.GetMaxX() / 2, graphics.GetMaxY() / 2, "Write a short Message");
  program.console.Delay(100);
  std::string text = program.console.ReadLine(255);
  if (text.empty()) text = "VELDAN";
  graphics.ClearDevice();
  DrawMessage(graphics, text);
}

}  // namespace

void GenerateDepthMap(Program& program) {
  GraphicsDevice& graphics = program.graphics;
  graphics.SetLineStyle(0, 0, kThick);
  DrawMenu(graphics);
  const std::uint8_t key = UpCase(program.console.ReadKey());
  // The menu must never reach the depth map.
  graphics.ClearDevice();
  switch (key) {
    case 'D':
      DrawDoughnut(graphics);
      break;
    case 'S':
      DrawSphere(graphics);
      break;
    case 'P':
      DrawPyramid(graphics);
      break;
    case 'W':
      DrawWaves(graphics);
      break;
    case 'C':
      DrawColumns(graphics, program.random);
      break;
    case 'M':
      AskAndDrawMessage(program);
      break;
    case 'T':
      DrawTestPattern(graphics);
      break;
    default:
      break;  // the flat map: every pixel stays 0
  }
}

}  // namespace veldan
