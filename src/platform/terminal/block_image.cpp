// Our own frame renderer: each cell shows two pixels (upper and lower half), so it
// works on any colour terminal without an image library.
#include <array>
#include <string>

#include "platform/terminal/frame_image.h"
#include "platform/terminal/sgr_color.h"

namespace veldan {
namespace {

class BlockImage final : public FrameImage {
 public:
  explicit BlockImage(const ImageTarget& target) : target_(target) {}

  std::string Render(const Framebuffer& frame, int maxColumns, int maxRows) override {
    const int width = frame.Width();
    const int height = frame.Height();
    CanvasSize size =
        FitCanvas(width, height, maxColumns, maxRows, target_.cellWidthPx, target_.cellHeightPx);
    std::string out;
    if (size.columns == 0) return out;
    std::array<Rgb8, 256> lut{};
    for (std::size_t i = 0; i < lut.size(); ++i) lut[i] = Widen6(frame.Palette()[i]);
    // Point samples at the middle of each half cell: coarse but cheap, and exact for
    // the flat areas (menus of colour cells, captions) this program draws.
    auto sample = [&](int column, int halfRow) {
      int x = static_cast<int>((2LL * column + 1) * width / (2LL * size.columns));
      int y = static_cast<int>((2LL * halfRow + 1) * height / (4LL * size.rows));
      return lut[frame.Row(y)[x]];
    };
    out.reserve(static_cast<std::size_t>(size.rows) * size.columns * 24);
    for (int row = 0; row < size.rows; ++row) {
      out += "\x1b[" + std::to_string(row + 1) + ";1H";
      bool first = true;
      Rgb8 lastTop, lastBottom;
      for (int column = 0; column < size.columns; ++column) {
        Rgb8 top = sample(column, 2 * row);
        Rgb8 bottom = sample(column, 2 * row + 1);
        if (!target_.utf8) top = bottom = Mean(top, bottom);
        if (first || top != lastTop || bottom != lastBottom) {
          out += "\x1b[";
          AppendSgrColor(out, false, top, target_.colors);
          out += ';';
          AppendSgrColor(out, true, bottom, target_.colors);
          out += 'm';
          lastTop = top;
          lastBottom = bottom;
          first = false;
        }
        out += target_.utf8 ? "\xE2\x96\x80" : " ";  // U+2580 upper half block
      }
      out += "\x1b[0m";
    }
    return out;
  }

 private:
  static Rgb8 Mean(Rgb8 a, Rgb8 b) {
    return {static_cast<std::uint8_t>((a.red + b.red) / 2),
            static_cast<std::uint8_t>((a.green + b.green) / 2),
            static_cast<std::uint8_t>((a.blue + b.blue) / 2)};
  }
  ImageTarget target_;
};

}  // namespace

std::unique_ptr<FrameImage> MakeBlockImage(const ImageTarget& target) {
  return std::make_unique<BlockImage>(target);
}

}  // namespace veldan
