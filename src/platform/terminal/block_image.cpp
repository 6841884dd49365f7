// Our own frame renderer: each cell shows two pixels (upper and lower half), so it
// works on any colour terminal without an image library.
#include <array>
#include <string>

#include "platform/terminal/frame_image.h"

namespace veldan {
namespace {

struct Rgb8 {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb8&) const = default;
};

// The 16 PC colours in ANSI order (red, green, yellow... as terminals number them).
constexpr std::array<Rgb8, 16> kAnsi = {{{0, 0, 0},
                                         {170, 0, 0},
                                         {0, 170, 0},
                                         {170, 85, 0},
                                         {0, 0, 170},
                                         {170, 0, 170},
                                         {0, 170, 170},
                                         {170, 170, 170},
                                         {85, 85, 85},
                                         {255, 85, 85},
                                         {85, 255, 85},
                                         {255, 255, 85},
                                         {85, 85, 255},
                                         {255, 85, 255},
                                         {85, 255, 255},
                                         {255, 255, 255}}};

int NearestAnsi(Rgb8 c, int count) {
  int best = 0;
  int bestDistance = 1 << 30;
  for (int i = 0; i < count; ++i) {
    const Rgb8& a = kAnsi[static_cast<std::size_t>(i)];
    int dr = a.r - c.r, dg = a.g - c.g, db = a.b - c.b;
    int d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

// Index in the 6x6x6 colour cube of 256-colour terminals.
int CubeIndex(Rgb8 c) {
  auto level = [](int v) { return v < 48 ? 0 : v < 115 ? 1 : (v - 35) / 40; };
  return 16 + 36 * level(c.r) + 6 * level(c.g) + level(c.b);
}

void AppendColor(std::string& out, bool background, Rgb8 c, ImageColors colors) {
  switch (colors) {
    case ImageColors::kTrue:
      out += background ? "48;2;" : "38;2;";
      out += std::to_string(c.r) + ';' + std::to_string(c.g) + ';' + std::to_string(c.b);
      return;
    case ImageColors::k256:
      out += background ? "48;5;" : "38;5;";
      out += std::to_string(CubeIndex(c));
      return;
    case ImageColors::k16:
    case ImageColors::k8: {
      int n = NearestAnsi(c, colors == ImageColors::k16 ? 16 : 8);
      int base = n < 8 ? (background ? 40 : 30) : (background ? 100 : 90);
      out += std::to_string(base + (n & 7));
      return;
    }
  }
}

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
    for (std::size_t i = 0; i < lut.size(); ++i) {
      const Rgb6& c = frame.Palette()[i];
      lut[i] = {Expand6(c.red), Expand6(c.green), Expand6(c.blue)};
    }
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
          AppendColor(out, false, top, target_.colors);
          out += ';';
          AppendColor(out, true, bottom, target_.colors);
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
    return {static_cast<std::uint8_t>((a.r + b.r) / 2), static_cast<std::uint8_t>((a.g + b.g) / 2),
            static_cast<std::uint8_t>((a.b + b.b) / 2)};
  }
  ImageTarget target_;
};

}  // namespace

std::unique_ptr<FrameImage> MakeBlockImage(const ImageTarget& target) {
  return std::make_unique<BlockImage>(target);
}

}  // namespace veldan
