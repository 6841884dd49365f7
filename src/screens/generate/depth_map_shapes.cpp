#include "screens/generate/depth_map_shapes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/shapes/shape_depth_map.h"
#include "core/shapes/shapes.h"
#include "services/whole_key.h"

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

// Shows the message typed so far centred below the prompt, in the prompt's style;
// of a message wider than the screen, the end that fits. Erases by whole rows of
// colour 0, which leaves the drawing state as it was.
void EchoMessage(GraphicsDevice& graphics, int centreY, std::string_view typed) {
  const int height = graphics.TextHeight("H");
  const int top = std::max(0, centreY - height / 2 - 1);
  const int bottom = std::min(graphics.GetMaxY(), centreY + height / 2 + 1);
  const std::vector<std::uint8_t> blank(static_cast<std::size_t>(graphics.GetMaxX()) + 1, 0);
  for (int y = top; y <= bottom; ++y) graphics.PutRow(y, blank);
  while (!typed.empty() && graphics.TextWidth(typed) > graphics.GetMaxX() + 1) {
    typed.remove_prefix(1);
  }
  graphics.OutTextXY(graphics.GetMaxX() / 2, centreY, typed);
}

// A message wider than the picture is cut at its edges: the user hears of it before
// the map is made. The warning goes with a clear, so the depth map is as it was.
void WarnIfCut(Program& program, std::string_view message) {
  GraphicsDevice& graphics = program.graphics;
  if (!MessageIsCut(graphics, message)) return;
  // Two lines at size 1, so that the warning fits the narrowest screen, 320 pixels.
  graphics.SetTextStyle(0, 0, 1);
  graphics.SetTextJustify(1, 1);
  graphics.SetColor(kMenuColor);
  const int x = graphics.GetMaxX() / 2;
  const int y = graphics.GetMaxY() / 2;
  const int half = (graphics.TextHeight("H") + 2) / 2;
  graphics.OutTextXY(x, y - half, "Message is wider than the picture:");
  graphics.OutTextXY(x, y + half, "it will be cut -- press a key");
  ReadWholeKey(program.console);
  graphics.ClearDevice();
}

// Asks for the message; an empty line is the program's name.
std::string AskMessage(Program& program) {
  GraphicsDevice& graphics = program.graphics;
  graphics.SetTextJustify(1, 1);
  graphics.SetColor(kMenuColor);
  const int promptY = graphics.GetMaxY() / 2;
  graphics.OutTextXY(graphics.GetMaxX() / 2, promptY, "Write a short Message");
  program.console.Delay(100);
  const int echoY = promptY + graphics.TextHeight("H") + 2;
  std::string text = program.console.ReadLine(
      255, [&](std::string_view typed) { EchoMessage(graphics, echoY, typed); });
  if (text.empty()) text = kDefaultMessage;
  // The prompt and the echo go with the clear: the depth map holds the message only.
  graphics.ClearDevice();
  WarnIfCut(program, text);
  return text;
}

Shape ShapeOfKey(std::uint8_t key) {
  switch (key) {
    case 'D':
      return Shape::kDoughnut;
    case 'S':
      return Shape::kSphere;
    case 'P':
      return Shape::kPyramid;
    case 'W':
      return Shape::kWaves;
    case 'C':
      return Shape::kColumns;
    case 'M':
      return Shape::kMessage;
    case 'T':
      return Shape::kTestPattern;
    default:
      return Shape::kFlat;
  }
}

}  // namespace

void GenerateDepthMap(Program& program) {
  GraphicsDevice& graphics = program.graphics;
  graphics.SetLineStyle(0, 0, kThick);
  DrawMenu(graphics);
  const std::uint8_t key = UpCase(program.console.ReadKey());
  // The menu must never reach the depth map.
  graphics.ClearDevice();
  const Shape shape = ShapeOfKey(key);
  const std::string message = shape == Shape::kMessage ? AskMessage(program) : std::string();
  DrawShape(graphics, shape, program.random, message);
}

}  // namespace veldan
