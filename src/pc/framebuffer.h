#pragma once
// The graphics screen of the PC: 8-bit indexed pixels and a 256-entry palette of
// 6-bit components. Drawing primitives live in graphics/; this is the storage.
#include <array>
#include <cstdint>
#include <span>

#include "pc/rgb.h"
#include "pc/text_layer.h"
#include "pc/zeroed_block.h"

namespace veldan {

class Framebuffer {
 public:
  // Sets the size, clears every pixel to 0 and the text layer, and loads `startPalette`.
  void SetMode(int width, int height, const std::array<Rgb6, 256>& startPalette);
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Unchecked access: callers clip first, and tell Texts() what they draw over.
  std::uint8_t* Row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
  const std::uint8_t* Row(int y) const {
    return pixels_.data() + static_cast<std::size_t>(y) * width_;
  }
  std::span<const std::uint8_t> Pixels() const { return pixels_; }
  // For writers of the whole screen: the text layer is cleared.
  std::span<std::uint8_t> MutablePixels() {
    texts_.Clear();
    MarkChanged();
    return pixels_;
  }

  const std::array<Rgb6, 256>& Palette() const { return palette_; }
  void SetPaletteEntry(int index, Rgb6 color) {
    palette_[index & 0xFF] = color;
    MarkChanged();
  }

  // Every writer calls this once per operation (not per pixel is fine, per pixel
  // is cheap enough); presenters compare versions to decide on a repaint.
  void MarkChanged() { ++version_; }
  std::uint64_t Version() const { return version_; }

  // The strings drawn in the font that the pixels still show; the palette gives their colour.
  TextLayer& Texts() { return texts_; }
  const TextLayer& Texts() const { return texts_; }
  // Whether the pixels of the entry's box still show its glyphs: every pixel of a glyph
  // in its colour, and less than a quarter of the others (a caption over dots may meet
  // its own colour there). Single pixels are put without telling the layer.
  bool Shows(const TextEntry& entry) const;

 private:
  int width_ = 0;
  int height_ = 0;
  // The pixels are the first width x height bytes of a block kept across modes:
  // a new block only when a mode needs more (see zeroed_block.h for why).
  ZeroedBlock block_;
  std::span<std::uint8_t> pixels_;
  std::array<Rgb6, 256> palette_{};
  std::uint64_t version_ = 0;
  TextLayer texts_;
};

}  // namespace veldan
