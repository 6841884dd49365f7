/*
 * Draws a shape on a virtual PC of its own and returns the framebuffer as a depth map, the colour
 * numbers drawn being the depths. The mode is set before the line style, and both before DrawShape
 * picks the routine.
 */
#include "core/shapes/shape_depth_map.h"

#include <algorithm>
#include <array>
#include <span>
#include <utility>

#include "core/palette/start_palette.h"
#include "core/shapes/shapes.h"
#include "pc/null_presenter.h"
#include "pc/virtual_pc.h"

namespace veldan {

// The match is exact, case included; kFlat has no entry either, so "flat" gives nullopt.
std::optional<Shape> ShapeNamed(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, Shape>, 6> kNames = {{
      {"doughnut", Shape::kDoughnut},
      {"sphere", Shape::kSphere},
      {"pyramid", Shape::kPyramid},
      {"waves", Shape::kWaves},
      {"columns", Shape::kColumns},
      {"testpattern", Shape::kTestPattern},
  }};
  for (const auto& [n, shape] : kNames) {
    if (n == name) return shape;
  }
  return std::nullopt;
}

// Only the columns advance `random`; the other shapes leave its sequence where it was.
void DrawShape(GraphicsDevice& graphics, Shape shape, Random& random, std::string_view message) {
  switch (shape) {
    case Shape::kDoughnut:
      DrawDoughnut(graphics);
      break;
    case Shape::kSphere:
      DrawSphere(graphics);
      break;
    case Shape::kPyramid:
      DrawPyramid(graphics);
      break;
    case Shape::kWaves:
      DrawWaves(graphics);
      break;
    case Shape::kColumns:
      DrawColumns(graphics, random);
      break;
    case Shape::kMessage:
      DrawMessage(graphics, message);
      break;
    case Shape::kTestPattern:
      DrawTestPattern(graphics);
      break;
    case Shape::kFlat:
      break;  // every pixel stays 0
  }
}

// A width of 640 gives 639 / 64 = 9; widths below 65 would give 0 and are raised to 1.
int MessageTextSize(int width) {
  return std::max(1, (width - 1) / 64);
}

std::vector<std::uint8_t> ShapeDepthMap(Shape shape, int width, int height, Random& random,
                                        std::string_view message, int messageSize) {
  VirtualPc pc;
  NullPresenter presenter;
  GraphicsDevice graphics(pc, presenter);
  pc.framebuffer.SetMode(width, height, StartPalette());
  // The state the shape menu leaves: thick outlines.
  graphics.SetLineStyle(0, 0, 3);
  if (shape == Shape::kMessage && messageSize > 0) {
    DrawMessage(graphics, message, messageSize);
  } else {
    DrawShape(graphics, shape, random, message);
  }
  // The span looks into `pc`, which ends with this call, so the pixels are copied out.
  const std::span<const std::uint8_t> pixels = pc.framebuffer.Pixels();
  return {pixels.begin(), pixels.end()};
}

}  // namespace veldan
