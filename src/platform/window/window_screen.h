#pragma once
// The SDL window that is the PC's monitor: one window that keeps its size and place
// whatever the PC shows, and one streaming texture the size of the current screen,
// fitted into the window with its shape kept.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "pc/framebuffer.h"
#include "pc/text_screen.h"
#include "platform/window/screen_fit.h"
#include "platform/window/window_texts.h"

namespace veldan {

struct SdlDeleter {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
  void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
  void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};

class WindowScreen {
 public:
  // Opens the window with the text screen at the largest whole scale that fits the
  // display's usable area. SDL's video must be initialised. Throws ProgramExit
  // (code 1) when no window or renderer can be had.
  explicit WindowScreen(const char* title);
  WindowScreen(const WindowScreen&) = delete;
  WindowScreen& operator=(const WindowScreen&) = delete;

  // The screen is `width` x `height` pixels from now on; the window stays as it is.
  void SetScreenSize(int width, int height);
  int ScreenWidth() const { return width_; }
  int ScreenHeight() const { return height_; }

  // Copies the picture into the texture (nothing is shown yet).
  void UploadText(const TextScreen& text, bool showCursor);
  void UploadFrame(const Framebuffer& frame);
  // Draws the texture into the window, `texts` over it, and shows it.
  void Present(std::span<const WindowText> texts = {});

  // Between a window and the whole display, as Alt+Enter and F11 ask.
  void ToggleFullScreen();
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
};

}  // namespace veldan
