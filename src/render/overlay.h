#pragma once
// What is drawn over the hidden rows: the caption and the guide marks, each kept as
// a small drawing of its own and laid over every row it reaches, so that a picture of
// any height needs no framebuffer of its size.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "image/image_rows.h"

namespace veldan {

struct OverlayPlan {
  std::string captionText;  // empty: no caption
  int captionSize = 1;      // text size (8 x size pixels per character)
  int captionTop = 0;
  // Picture rows the caption may reach: those after `captionAfterRow` (a real
  // number, as the program compares it) up to captionLastRow.
  double captionAfterRow = -1;
  int captionLastRow = -1;
  int captionRight = 0;  // columns 0 .. captionRight - 1
  bool guideMarks = false;
  int guideRadius = 0;
  int guideLeftX = 0;  // centres of the two marks (the right one is drawn first)
  int guideRightX = 0;
};

// The plan the interactive program follows for a picture of width x height drawn with
// repeat `repeat` and these caption and mark choices (text empty: the program's own).
OverlayPlan PlanOverlay(int width, int height, int repeat, bool caption, const std::string& text,
                        bool guideMarks);

class Overlay {
 public:
  explicit Overlay(const OverlayPlan& plan, int pictureWidth, int pictureHeight);
  // Lays the drawings over picture row y (from the top): indices into `row`.
  void Apply(std::int64_t y, std::span<std::uint8_t> row) const;
  // The same for a row of red, green, blue with the colours of `colors`.
  void ApplyRgb(std::int64_t y, std::span<std::uint8_t> row, std::span<const Rgb8> colors) const;
  bool Empty() const { return layers_.empty(); }

 private:
  struct Layer {
    std::int64_t left = 0;
    std::int64_t top = 0;
    int width = 0;
    int height = 0;
    std::int64_t firstRow = 0;  // picture rows the layer may change
    std::int64_t lastRow = -1;
    std::int64_t rightEdge = 0;        // columns below this only
    std::vector<std::uint8_t> pixels;  // 0: not drawn
  };
  template <typename Put>
  void Each(std::int64_t y, Put put) const;
  std::vector<Layer> layers_;
};

}  // namespace veldan
