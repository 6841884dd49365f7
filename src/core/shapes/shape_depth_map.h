#pragma once
// The shape menu's choices, drawn into a depth map: one dispatch shared by the
// interactive shape menu and the command-line renderer, so both draw the same pixels.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/graphics/graphics_device.h"
#include "core/random.h"

namespace veldan {

enum class Shape { kFlat, kDoughnut, kSphere, kPyramid, kWaves, kColumns, kMessage, kTestPattern };

// The message of an empty line.
inline constexpr char kDefaultMessage[] = "VELDAN";

// doughnut, sphere, pyramid, waves, columns, testpattern (the message has no name).
std::optional<Shape> ShapeNamed(std::string_view name);

// Draws `shape` over a cleared screen with thick outlines; the columns draw their
// random numbers from `random`, the message draws `message`.
void DrawShape(GraphicsDevice& graphics, Shape shape, Random& random, std::string_view message);

// The depth map `shape` makes on a width x height screen, as the shape menu leaves
// it: one byte per pixel, top row first. `messageSize` > 0: the message's text size
// instead of the shape menu's.
std::vector<std::uint8_t> ShapeDepthMap(Shape shape, int width, int height, Random& random,
                                        std::string_view message, int messageSize = 0);

// The shape menu's text size for a message on a screen `width` pixels wide.
int MessageTextSize(int width);

}  // namespace veldan
