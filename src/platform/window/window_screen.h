#pragma once
// The SDL window that is the PC's monitor: one streaming texture the size of the
// current screen, shown at a whole scale in the middle of the window.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pc/framebuffer.h"
#include "pc/text_screen.h"
#include "platform/window/screen_fit.h"

namespace veldan {

struct SdlDeleter {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
  void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
  void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};

class WindowScreen {
 public:
  // Opens the window in text size. SDL's video must be initialised. Throws
  // ProgramExit (code 1) when no window or renderer can be had.
  explicit WindowScreen(const char* title);
  WindowScreen(const WindowScreen&) = delete;
  WindowScreen& operator=(const WindowScreen&) = delete;

  // The screen is `width` x `height` pixels; `windowScale` is the whole scale the
  // window is sized for (the window is resized and centred when that changes).
  void SetScreenSize(int width, int height, int windowScale);
  int ScreenWidth() const { return width_; }
  int ScreenHeight() const { return height_; }

  // Copies the picture into the texture (nothing is shown yet).
  void UploadText(const TextScreen& text, bool showCursor);
  void UploadFrame(const Framebuffer& frame);
  // Draws the texture into the window and shows it.
  void Present();

  // The largest whole scale at which a width x height screen fits the desktop
  // the window is on, its frame included.
  int DesktopScale(int width, int height) const;
  // Where the picture lies in the window's output now.
  ScreenRect PictureRect() const;
  // What the renderer drew last, as ARGB rows of OutputWidth() pixels (for checks).
  std::vector<std::uint32_t> ReadBack(int& outputWidth, int& outputHeight) const;
  SDL_Window* Window() const { return window_.get(); }

 private:
  void MakeTexture();

  std::unique_ptr<SDL_Window, SdlDeleter> window_;
  std::unique_ptr<SDL_Renderer, SdlDeleter> renderer_;
  std::unique_ptr<SDL_Texture, SdlDeleter> texture_;
  int width_ = 0;
  int height_ = 0;
  int windowScale_ = 0;
};

}  // namespace veldan
