#include "platform/window/window_presenter.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "pc/break_signal.h"
#include "pc/program_exit.h"
#include "pc/scroll_back.h"
#include "platform/pixels/text_render.h"
#include "platform/window/sdl_keys.h"
#include "platform/window/window_screen.h"
#include "platform/window/window_speaker.h"

namespace veldan {
namespace {

constexpr std::uint64_t kRepaintMs = 16;    // at most one repaint per frame while drawing
constexpr std::uint64_t kPumpMs = 4;        // events are looked at this often while drawing
constexpr std::size_t kKeyBufferSize = 32;  // keys beyond this are dropped, as on a full PC buffer
constexpr int kWheelRows = 3;               // rows of scroll-back per notch of the mouse wheel
constexpr int kExitCodeBreak = 255;

// Keys that belong to the window, not to the program.
bool IsFullScreenKey(SDL_Keycode sym, std::uint16_t mod) {
  const bool alt = (mod & KMOD_ALT) != 0;
  const bool others = (mod & (KMOD_CTRL | KMOD_SHIFT | KMOD_GUI)) != 0;
  if (others) return false;
  return (sym == SDLK_F11 && !alt) || ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && alt);
}

bool IsPauseKey(SDL_Keycode sym, std::uint16_t mod) {
  return sym == SDLK_PAUSE && (mod & KMOD_CTRL) == 0;
}

// True for a key that means something on the PC (not Shift or Ctrl alone).
bool IsRealKey(SDL_Keycode sym, std::uint16_t mod) {
  const KeyDownMeaning meaning = MapKeyDown(sym, mod);
  return meaning.key.has_value() || meaning.textFollows;
}

// SDL's video for the life of the presenter. SDL must not take SIGINT for itself:
// the program's own break handler turns it into Ctrl-Break.
class SdlVideo {
 public:
  SdlVideo() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
#ifdef SDL_HINT_APP_NAME
    SDL_SetHint(SDL_HINT_APP_NAME, "VELDAN");
#endif
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      throw ProgramExit{exit_code::kCannotRun,
                        std::string("cannot open a window: ") + SDL_GetError()};
    }
    // Left to itself, SDL falls back to drivers that show nothing on a desktop (the
    // console's frame buffer, off-screen): then there is no window to be had.
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((asked == nullptr || *asked == '\0') && driver != "x11" && driver != "wayland") {
      SDL_Quit();
      throw ProgramExit{exit_code::kCannotRun,
                        "cannot open a window: no desktop display (SDL chose \"" + driver + "\")"};
    }
  }
  ~SdlVideo() {
    SDL_Quit();
  }
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;
};

class WindowPresenter final : public Presenter {
 public:
  explicit WindowPresenter(VirtualPc& pc) : pc_(pc), screen_("VELDAN") {
    SDL_StartTextInput();
    SDL_RaiseWindow(screen_.Window());
    Refresh(true);
  }

  KeyInput WaitKey() override {
    // While the program waits the picture is still: the texts the window draws itself
    // go over it, and go again with the key.
    waiting_ = true;
    Refresh(false);
    for (;;) {
      Pump();
      HoldWhilePaused();
      if (!keys_.empty()) {
        KeyInput key = keys_.front();
        keys_.pop_front();
        waiting_ = false;
        return key;
      }
      // A signal while we wait: Ctrl-Break at once, not at the next key.
      if (TakeBreakSignal()) {
        waiting_ = false;
        return KeyInput::Break();
      }
      if (exposed_) Refresh(true);
      speaker_.Feed();
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, speaker_.Sounding() ? 10 : 50) != 0) HandleEvent(event);
    }
  }

  bool KeyWaiting() override {
    const std::uint64_t now = SDL_GetTicks64();
    if (now - lastPumpMs_ >= kPumpMs) {
      lastPumpMs_ = now;
      Pump();
      speaker_.Feed();
    }
    if (now - lastPresentMs_ >= kRepaintMs) Refresh(false);
    HoldWhilePaused();
    return !keys_.empty();
  }

  void Tone(int hz) override { speaker_.Start(hz); }
  void Silence() override { speaker_.Stop(); }

  void Wait(int ms) override {
    Refresh(false);
    // A clock finer than SDL's milliseconds: a wait must never come out short.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(ms, 0));
    for (;;) {
      Pump();
      speaker_.Feed();
      if (exposed_) Refresh(true);
      HoldWhilePaused();
      const Clock::time_point now = Clock::now();
      if (now >= deadline) return;
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
      const int timeout =
          static_cast<int>(std::min<std::int64_t>(left, speaker_.Sounding() ? 10 : 50));
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, timeout) != 0) HandleEvent(event);
    }
  }

  void ModeChanged() override { Refresh(true); }

  void Finish(int exitCode) override {
    speaker_.Stop();
    Refresh(true);
    // A program that ends with a message (a runtime error, the driver file, a file it
    // cannot handle) leaves it on view until it has been read: a key or the close.
    if (exitCode != 0 && exitCode != kExitCodeBreak) WaitForLeave();
    SDL_StopTextInput();
  }
  // The window closes with the program.
  bool KeepsLastScreen() const override { return false; }

 private:
  void Pump() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) HandleEvent(event);
  }

  // Pause holds the program where it is, as the PC's BIOS did, until the next key,
  // which is used up. Ctrl-Break (and the window closed) ends the hold.
  void HoldWhilePaused() {
    if (!paused_) return;
    Refresh(true);
    while (paused_) {
      speaker_.Feed();
      if (exposed_) Refresh(true);
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, speaker_.Sounding() ? 10 : 50) != 0) HandleEvent(event);
    }
  }

  // Waits for a key or the window closed, with the scroll-back at hand meanwhile.
  void WaitForLeave() {
    keys_.clear();
    paused_ = false;
    for (;;) {
      Pump();
      if (!keys_.empty() || TakeBreakSignal()) return;
      if (exposed_) Refresh(true);
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, 50) != 0) HandleEvent(event);
    }
  }

  void PushKey(KeyInput key) {
    if (key.isBreak) {
      paused_ = false;
      RaiseBreakSignal();
      keys_.push_back(key);
      return;
    }
    if (keys_.size() < kKeyBufferSize) keys_.push_back(key);
  }

  void HandleEvent(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        PushKey(KeyInput::Break());  // closing the window is Ctrl-Break
        break;
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            PushKey(KeyInput::Break());
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            Refresh(true);  // at once: the program may be busy for a while yet
            break;
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_RESTORED:
            exposed_ = true;
            break;
          default:
            break;
        }
        break;
      case SDL_MOUSEWHEEL:
        if (!pc_.graphicsMode) {
          const int notches =
              event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
          MoveScrollBack(notches * kWheelRows);
        }
        break;
      case SDL_KEYDOWN:
        KeyDown(event.key.keysym.sym, event.key.keysym.mod);
        break;
      case SDL_TEXTINPUT:
        if (dropText_) {
          dropText_ = false;  // the text of a key the window has used up
          break;
        }
        for (KeyInput key : translator_.Text(event.text.text)) PushKey(key);
        break;
      default:
        break;
    }
  }

  void KeyDown(SDL_Keycode sym, std::uint16_t mod) {
    dropText_ = false;
    if (IsFullScreenKey(sym, mod)) {
      screen_.ToggleFullScreen();
      dropText_ = true;
      Refresh(true);
      return;
    }
    const bool shift = (mod & KMOD_SHIFT) != 0 && (mod & (KMOD_CTRL | KMOD_ALT)) == 0;
    if (shift && !pc_.graphicsMode && (sym == SDLK_PAGEUP || sym == SDLK_PAGEDOWN)) {
      MoveScrollBack(sym == SDLK_PAGEUP ? ScrollBack::kPageRows : -ScrollBack::kPageRows);
      return;
    }
    if (paused_ && IsRealKey(sym, mod) && MapKeyDown(sym, mod).key != KeyInput::Break()) {
      paused_ = false;  // the key that ends a pause is used up
      dropText_ = true;
      return;
    }
    if (IsPauseKey(sym, mod)) {
      paused_ = true;
      return;
    }
    if (scroll_.Active() && IsRealKey(sym, mod)) {
      scroll_.Leave();  // any other key goes back to the live screen, and only that
      dropText_ = true;
      shownVersion_.reset();
      Refresh(true);
      return;
    }
    if (auto key = translator_.KeyDown(sym, mod)) PushKey(*key);
  }

  void MoveScrollBack(int rows) {
    if (!scroll_.Move(pc_.text, rows)) return;
    shownVersion_.reset();
    Refresh(true);
  }

  // Shows the PC as it is: uploads what changed, presents when anything did (or
  // when `always`, for a window that must be drawn again).
  void Refresh(bool always) {
    const bool graphics =
        pc_.graphicsMode && pc_.framebuffer.Width() > 0 && pc_.framebuffer.Height() > 0;
    const int width = graphics ? pc_.framebuffer.Width() : kTextWidthPx;
    const int height = graphics ? pc_.framebuffer.Height() : kTextHeightPx;
    if (graphics != shownGraphics_ || width != screen_.ScreenWidth() ||
        height != screen_.ScreenHeight()) {
      screen_.SetScreenSize(width, height);
      shownGraphics_ = graphics;
      shownVersion_.reset();
      always = true;
    }
    if (graphics) scroll_.Leave();
    const bool texts = graphics && waiting_;
    if (texts != shownTexts_) always = true;
    const std::uint64_t version = graphics ? pc_.framebuffer.Version() : pc_.text.Version();
    const bool changed = shownVersion_ != version;
    if (changed) {
      if (graphics) {
        screen_.UploadFrame(pc_.framebuffer);
      } else if (scroll_.Active()) {
        screen_.UploadText(scroll_.View(pc_.text), false);
      } else {
        screen_.UploadText(pc_.text, true);
      }
      shownVersion_ = version;
    }
    if (changed || always || exposed_) {
      std::vector<WindowText> placed;
      if (texts) placed = PlaceWindowTexts(pc_.framebuffer, screen_.PictureRect());
      screen_.Present(placed);
      shownTexts_ = texts;
      exposed_ = false;
      lastPresentMs_ = SDL_GetTicks64();
    }
  }

  VirtualPc& pc_;
  SdlVideo video_;  // first in, last out: everything below needs SDL
  WindowScreen screen_;
  WindowSpeaker speaker_;
  KeyTranslator translator_;
  std::deque<KeyInput> keys_;
  bool shownGraphics_ = false;
  bool waiting_ = false;     // in WaitKey
  bool shownTexts_ = false;  // the window's own texts are on view
  std::optional<std::uint64_t> shownVersion_;
  bool exposed_ = false;
  bool paused_ = false;
  bool dropText_ = false;  // the TEXTINPUT of the last KEYDOWN is not a key
  ScrollBack scroll_;
  std::uint64_t lastPresentMs_ = 0;
  std::uint64_t lastPumpMs_ = 0;
};

}  // namespace

std::unique_ptr<Presenter> MakeWindowPresenter(VirtualPc& pc) {
  return std::make_unique<WindowPresenter>(pc);
}

}  // namespace veldan
