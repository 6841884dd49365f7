#include "render/overlay.h"

#include <algorithm>
#include <cmath>

#include "core/graphics/default_video_mode.h"
#include "core/graphics/graphics_device.h"
#include "core/palette/start_palette.h"
#include "core/stereo/caption_and_marks.h"
#include "core/stereo/caption_layout.h"
#include "pc/null_presenter.h"

namespace veldan {
namespace {

// A small screen of its own to draw one thing on with the program's primitives.
struct Canvas {
  VirtualPc pc;
  NullPresenter presenter;
  GraphicsDevice graphics{pc, presenter};
  Canvas(int width, int height) {
    pc.framebuffer.SetMode(width, height, StartPalette());
    graphics.SetTextJustify(0, 2);
    graphics.SetLineStyle(0, 0, 1);
  }
  std::vector<std::uint8_t> Pixels() const {
    const auto p = pc.framebuffer.Pixels();
    return std::vector<std::uint8_t>(p.begin(), p.end());
  }
};

}  // namespace

OverlayPlan PlanOverlay(int width, int height, int repeat, bool caption, const std::string& text,
                        bool guideMarks) {
  OverlayPlan plan;
  if (caption) {
    plan.captionText = text.empty() ? std::string(kCaptionText) : text;
    plan.captionTop = CaptionTop(height);
    if (width <= 1280 && height <= 1024) {
      // As the program draws it in the picture's default video mode: over the rows of
      // the bottom fifth, as far as the screen (which holds the picture) reaches.
      plan.captionSize = CaptionSize(DefaultVideoMode(width, height));
      plan.captionAfterRow = BottomFifthAfter(height);
    } else {
      // No video mode holds the picture: the size that looks as it does at 480 rows.
      plan.captionSize = std::max(1, static_cast<int>(std::lround(height / 480.0)));
      plan.captionAfterRow = -1;
    }
    plan.captionLastRow = height - 1;
    plan.captionRight = width;
  }
  if (guideMarks) {
    const GuideMarks marks = PlaceGuideMarks(width / 2, repeat / 2, height);
    plan.guideMarks = true;
    plan.guideRadius = marks.radius;
    plan.guideLeftX = marks.leftX;
    plan.guideRightX = marks.rightX;
  }
  return plan;
}

Overlay::Overlay(const OverlayPlan& plan, int pictureWidth, int pictureHeight) {
  if (!plan.captionText.empty() && plan.captionRight > 0) {
    const int cell = 8 * plan.captionSize;
    const std::int64_t fullWidth =
        std::int64_t{cell} * static_cast<std::int64_t>(plan.captionText.size());
    Layer layer;
    layer.width = static_cast<int>(std::min<std::int64_t>(fullWidth, plan.captionRight));
    layer.height = cell;
    layer.top = plan.captionTop;
    layer.firstRow = static_cast<std::int64_t>(std::floor(plan.captionAfterRow)) + 1;
    layer.lastRow = plan.captionLastRow;
    layer.rightEdge = plan.captionRight;
    Canvas canvas(layer.width, layer.height);
    DrawCaptionText(canvas.graphics, 0, plan.captionSize, plan.captionText);
    layer.pixels = canvas.Pixels();
    layers_.push_back(std::move(layer));
  }
  if (plan.guideMarks) {
    // Two narrow wedges one repeat apart, their arcs toward the top edge, drawn after
    // the caption and so over it; the outline in the caption's colour, as the
    // program's drawing colour is then.
    const int r = plan.guideRadius;
    for (const int centerX : {plan.guideRightX, plan.guideLeftX}) {
      Layer layer;
      layer.width = 2 * r + 5;
      layer.height = r + 3;
      layer.left = centerX - r - 2;
      layer.top = 0;
      layer.firstRow = 0;
      layer.lastRow = pictureHeight - 1;
      layer.rightEdge = pictureWidth;
      Canvas canvas(layer.width, layer.height);
      canvas.graphics.SetColor(kCaptionColor);
      DrawGuideMark(canvas.graphics, r + 2, r);
      layer.pixels = canvas.Pixels();
      layers_.push_back(std::move(layer));
    }
  }
}

template <typename Put>
void Overlay::Each(std::int64_t y, Put put) const {
  for (const Layer& layer : layers_) {
    if (y < layer.firstRow || y > layer.lastRow) continue;
    const std::int64_t ly = y - layer.top;
    if (ly < 0 || ly >= layer.height) continue;
    const std::uint8_t* src = layer.pixels.data() + ly * layer.width;
    const std::int64_t from = std::max<std::int64_t>(0, -layer.left);
    const std::int64_t to = std::min<std::int64_t>(layer.width, layer.rightEdge - layer.left);
    for (std::int64_t lx = from; lx < to; ++lx) {
      if (src[lx] != 0) put(static_cast<std::size_t>(layer.left + lx), src[lx]);
    }
  }
}

void Overlay::Apply(std::int64_t y, std::span<std::uint8_t> row) const {
  Each(y, [&](std::size_t x, std::uint8_t color) { row[x] = color; });
}

void Overlay::ApplyRgb(std::int64_t y, std::span<std::uint8_t> row,
                       std::span<const Rgb8> colors) const {
  Each(y, [&](std::size_t x, std::uint8_t color) {
    row[3 * x] = colors[color].red;
    row[3 * x + 1] = colors[color].green;
    row[3 * x + 2] = colors[color].blue;
  });
}

}  // namespace veldan
