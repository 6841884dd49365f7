#include "platform/window/window_screen.h"

#include <algorithm>
#include <span>
#include <string>

#include "pc/program_exit.h"
#include "platform/pixels/frame_convert.h"
#include "platform/pixels/text_render.h"

namespace veldan {
namespace {

[[noreturn]] void Fail(const std::string& what) {
  throw ProgramExit{exit_code::kCannotRun,
                    "cannot open a window (" + what + "): " + SDL_GetError()};
}

// Locks the whole texture for writing and hands out its pixels as a span.
class TextureLock {
 public:
  explicit TextureLock(SDL_Texture* texture) : texture_(texture) {
    int height = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, nullptr, &height);
    void* pixels = nullptr;
    int pitchBytes = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitchBytes) == 0) {
      locked_ = true;
      pitchPixels_ = pitchBytes / static_cast<int>(sizeof(std::uint32_t));
      pixels_ = std::span<std::uint32_t>(static_cast<std::uint32_t*>(pixels),
                                         static_cast<std::size_t>(pitchPixels_) * height);
    }
  }
  ~TextureLock() {
    if (locked_) SDL_UnlockTexture(texture_);
  }
  TextureLock(const TextureLock&) = delete;
  TextureLock& operator=(const TextureLock&) = delete;
  bool Locked() const { return locked_; }
  std::span<std::uint32_t> Pixels() const { return pixels_; }
  int PitchPixels() const { return pitchPixels_; }

 private:
  SDL_Texture* texture_;
  bool locked_ = false;
  std::span<std::uint32_t> pixels_;
  int pitchPixels_ = 0;
};

// Room for a window manager's frame and title bar, which SDL can tell only once
// the window is on the screen.
constexpr int kFrameSidesPx = 10;
constexpr int kFrameTopPx = 40;

// The first window size: the text screen at the largest whole scale that fits the
// usable area of the first display with room for a frame.
ScreenRect FirstSize() {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
    return ScreenRect{0, 0, kTextWidthPx, kTextHeightPx};
  }
  return FirstWindowSize(kTextWidthPx, kTextHeightPx, usable.w - kFrameSidesPx,
                         usable.h - kFrameTopPx);
}

}  // namespace

WindowScreen::WindowScreen(const char* title) : width_(kTextWidthPx), height_(kTextHeightPx) {
  const ScreenRect size = FirstSize();
  window_.reset(SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                                 size.height, SDL_WINDOW_RESIZABLE));
  if (!window_) Fail("window");
  // No vsync: we repaint on our own clock, and a drawing must not wait for frames.
  renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
  if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!renderer_) Fail("renderer");
  MakeTexture();
}

void WindowScreen::MakeTexture() {
  texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                   SDL_TEXTUREACCESS_STREAMING, width_, height_));
  if (!texture_) Fail("texture");
  // A fresh texture holds no picture yet: start it black.
  TextureLock lock(texture_.get());
  if (lock.Locked()) std::fill(lock.Pixels().begin(), lock.Pixels().end(), Argb(0, 0, 0));
}

void WindowScreen::SetScreenSize(int width, int height) {
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  MakeTexture();
}

void WindowScreen::ToggleFullScreen() {
  const bool full = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void WindowScreen::UploadText(const TextScreen& text, bool showCursor) {
  if (width_ != kTextWidthPx || height_ != kTextHeightPx) return;
  TextureLock lock(texture_.get());
  if (lock.Locked()) RenderTextScreen(text, showCursor, lock.Pixels(), lock.PitchPixels());
}

void WindowScreen::UploadFrame(const Framebuffer& frame) {
  if (frame.Width() != width_ || frame.Height() != height_) return;
  TextureLock lock(texture_.get());
  if (lock.Locked()) ConvertFrame(frame, lock.Pixels(), lock.PitchPixels());
}

ScreenRect WindowScreen::PictureRect() const {
  int outputWidth = 0;
  int outputHeight = 0;
  SDL_GetRendererOutputSize(renderer_.get(), &outputWidth, &outputHeight);
  return FitPicture(width_, height_, outputWidth, outputHeight);
}

namespace {

void SetDrawColor(SDL_Renderer* renderer, std::uint32_t argb) {
  SDL_SetRenderDrawColor(renderer, static_cast<std::uint8_t>(argb >> 16),
                         static_cast<std::uint8_t>(argb >> 8), static_cast<std::uint8_t>(argb),
                         255);
}

SDL_Rect ToSdl(const ScreenRect& r) {
  return SDL_Rect{r.x, r.y, r.width, r.height};
}

// Each text on its paper, glyph pixels as filled squares.
void DrawTexts(SDL_Renderer* renderer, std::span<const WindowText> texts) {
  std::vector<SDL_Rect> rects;
  for (const WindowText& text : texts) {
    SetDrawColor(renderer, text.paperColor);
    const SDL_Rect paper = ToSdl(text.paper);
    SDL_RenderFillRect(renderer, &paper);
    rects.clear();
    for (const ScreenRect& r : GlyphRects(text)) rects.push_back(ToSdl(r));
    SetDrawColor(renderer, text.ink);
    SDL_RenderFillRects(renderer, rects.data(), static_cast<int>(rects.size()));
  }
}

}  // namespace

void WindowScreen::Present(std::span<const WindowText> texts) {
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
  SDL_RenderClear(renderer_.get());
  const ScreenRect fit = PictureRect();
  // Whole scales keep every PC pixel a sharp square; a screen larger than the
  // window is shrunk smoothly, so that thin lines and small text stay visible.
  const bool shrunk = fit.width < width_ || fit.height < height_;
  SDL_SetTextureScaleMode(texture_.get(), shrunk ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  const SDL_Rect dest{fit.x, fit.y, fit.width, fit.height};
  SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &dest);
  DrawTexts(renderer_.get(), texts);
  SDL_RenderPresent(renderer_.get());
}

std::vector<std::uint32_t> WindowScreen::ReadBack(int& outputWidth, int& outputHeight) const {
  outputWidth = 0;
  outputHeight = 0;
  SDL_GetRendererOutputSize(renderer_.get(), &outputWidth, &outputHeight);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(outputWidth) * outputHeight);
  if (pixels.empty() ||
      SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                           outputWidth * static_cast<int>(sizeof(std::uint32_t))) != 0) {
    return {};
  }
  // The window has no alpha channel; some surfaces leave that byte zero.
  for (std::uint32_t& pixel : pixels) pixel |= 0xFF000000u;
  return pixels;
}

}  // namespace veldan
