#include "platform/web/web_presenter.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <optional>
#include <vector>

#include "pc/break_signal.h"
#include "pc/busy_span.h"
#include "platform/pixels/frame_convert.h"
#include "platform/pixels/text_render.h"
#include "platform/web/canvas_pixels.h"
#include "platform/web/dom_keys.h"
#include "platform/web/page.h"

namespace veldan {
namespace {

// While the program draws, the page gets the tab back this often (events, Esc), or
// as the page's address says (?yield=MS)...
constexpr double kYieldMs = 10;
// ...and the canvas is painted this often: a 1280x1024 paint costs a few ms.
constexpr double kRepaintMs = 50;
constexpr std::size_t kKeyBufferSize = 32;  // keys beyond this are dropped, as on a full PC buffer

class WebPresenter final : public Presenter {
 public:
  explicit WebPresenter(VirtualPc& pc) : pc_(pc) {
    if (auto asked = page::Setting("yield")) yieldMs_ = std::max(0.0, std::atof(asked->c_str()));
    Refresh(true);
  }

  KeyInput WaitKey() override {
    page::ReportBusySpan(busy_.SpanMs());
    Refresh(false);
    TakeKeys();
    // Files written since the last wait go to the browser's storage before the
    // program rests, so that a reload finds them.
    if (keys_.empty()) page::SaveFolder();
    while (keys_.empty()) {
      page::WaitForKey();
      TakeKeys();
    }
    const KeyInput key = keys_.front();
    keys_.pop_front();
    busy_.KeyTaken();
    checks_ = 0;
    seenReported_ = false;
    return key;
  }

  bool KeyWaiting() override {
    const double now = emscripten_get_now();
    if (now - lastYieldMs_ >= yieldMs_) {
      if (now - lastShownMs_ >= kRepaintMs) Refresh(false);
      page::Yield(checks_);
      lastYieldMs_ = emscripten_get_now();
      TakeKeys();
    }
    ++checks_;
    if (keys_.empty()) return false;
    if (!seenReported_) page::ReportKeySeen(checks_);
    seenReported_ = true;
    return true;
  }

  void Tone(int hz) override { page::Tone(hz); }
  void Silence() override { page::Silence(); }

  // The whole wait is a pause, the painting of the screen it shows too, as the
  // native benchmark times a wait.
  void Wait(int ms) override {
    busy_.PauseBegins();
    Refresh(false);
    page::Sleep(ms);
    busy_.PauseEnds();
    TakeKeys();
  }

  // The new screen is painted at the next repaint point: a fresh graphics screen is
  // blank, and a paint of 1280x1024 would cost the drawing that follows.
  void ModeChanged() override { shownVersion_.reset(); }

  void Finish(int /*exitCode*/) override {
    page::Silence();
    Refresh(true);
    page::SaveFolder();
  }

  bool KeepsLastScreen() const override { return true; }

 private:
  void TakeKeys() {
    while (auto event = page::TakeKey()) {
      const std::optional<KeyInput> key = MapDomKey(event->key, event->code, event->mods);
      if (!key) continue;
      if (key->isBreak) {
        RaiseBreakSignal();
        keys_.push_back(*key);
      } else if (keys_.size() < kKeyBufferSize) {
        keys_.push_back(*key);
      }
    }
  }

  // Paints what changed (or everything, when `always`).
  void Refresh(bool always) {
    const bool graphics =
        pc_.graphicsMode && pc_.framebuffer.Width() > 0 && pc_.framebuffer.Height() > 0;
    const std::uint64_t version = graphics ? pc_.framebuffer.Version() : pc_.text.Version();
    if (!always && graphics == shownGraphics_ && shownVersion_ == version) return;
    const int width = graphics ? pc_.framebuffer.Width() : kTextWidthPx;
    const int height = graphics ? pc_.framebuffer.Height() : kTextHeightPx;
    pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    if (graphics) {
      ConvertFrame(pc_.framebuffer, pixels_, width);
    } else {
      RenderTextScreen(pc_.text, true, pixels_, width);
    }
    ArgbToCanvas(pixels_);
    page::Show(pixels_, width, height);
    shownGraphics_ = graphics;
    shownVersion_ = version;
    lastShownMs_ = emscripten_get_now();
  }

  VirtualPc& pc_;
  std::deque<KeyInput> keys_;
  std::vector<std::uint32_t> pixels_;
  bool shownGraphics_ = false;
  std::optional<std::uint64_t> shownVersion_;
  double lastShownMs_ = 0;
  double lastYieldMs_ = 0;
  double yieldMs_ = kYieldMs;
  BusySpanClock busy_;
  std::uint64_t checks_ = 0;  // checks for a waiting key since a key was taken
  bool seenReported_ = false;
};

}  // namespace

std::unique_ptr<Presenter> MakeWebPresenter(VirtualPc& pc) {
  return std::make_unique<WebPresenter>(pc);
}

}  // namespace veldan
