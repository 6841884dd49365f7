#include "platform/web/web_presenter.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "pc/break_signal.h"
#include "pc/busy_span.h"
#include "pc/exit_codes.h"
#include "pc/program_exit.h"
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
// ...and the canvas is painted this often (or as ?repaint=MS says): a 1280x1024
// paint costs a few ms.
constexpr double kRepaintMs = 50;
constexpr std::size_t kKeyBufferSize = 32;  // keys beyond this are dropped, as on a full PC buffer

class WebPresenter final : public Presenter {
 public:
  explicit WebPresenter(VirtualPc& pc) : pc_(pc) {
    if (auto asked = page::Setting("yield")) yieldMs_ = std::max(0.0, std::atof(asked->c_str()));
    if (auto asked = page::Setting("repaint")) {
      repaintMs_ = std::max(0.0, std::atof(asked->c_str()));
    }
    Refresh(true);
  }

  KeyInput WaitKey() override {
    page::ReportBusySpan(busy_.SpanMs());
    Refresh(false);
    TakeKeys();
    // Files written since the last wait go to the browser's storage before the
    // program rests, so that a reload finds them; a storage that refuses them is
    // the program's disk error, as a full disk is.
    if (keys_.empty() && !page::SaveFolder()) throw RuntimeError(dos_error::kWriteFault);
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
      if (now - lastShownMs_ >= repaintMs_) Refresh(false);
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

  // The new screen is painted a repaint period later, not at the first row: a
  // fresh graphics screen is blank, and a paint of 1280x1024 would cost the
  // drawing that follows.
  void ModeChanged() override {
    shownVersion_.reset();
    lastShownMs_ = emscripten_get_now();
  }

  void Finish(int /*exitCode*/) override {
    page::Silence();
    Refresh(true);
    // The program has ended: a refusal is the page's to tell.
    (void)page::SaveFolder();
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
    if (graphics) {
      if (always || !shownGraphics_) page::ShowScreenText(nullptr);
      PaintGraphics(always || !shownGraphics_);
    } else {
      ShowText();
      pixels_.resize(static_cast<std::size_t>(kTextWidthPx) * kTextHeightPx);
      RenderTextScreen(pc_.text, true, pixels_, kTextWidthPx);
      ArgbToCanvas(pixels_);
      page::Show(pixels_, kTextWidthPx, kTextHeightPx, 0, kTextHeightPx);
      shownFrame_.clear();
    }
    shownGraphics_ = graphics;
    shownVersion_ = version;
    lastShownMs_ = emscripten_get_now();
  }

  // The text for the page's key help and taps: plain ASCII, what the help looks for.
  void ShowText() {
    std::string text = pc_.text.ToString();
    for (char& c : text) {
      if (c != '\n' && (c < 0x20 || c > 0x7E)) c = '?';
    }
    page::ShowScreenText(&text);
  }

  // Converts and paints only the rows that differ from the frame shown last: a
  // drawing under way changes a few rows between two paints, and a whole frame
  // costs the page several milliseconds to take.
  void PaintGraphics(bool whole) {
    const Framebuffer& frame = pc_.framebuffer;
    const auto width = static_cast<std::size_t>(frame.Width());
    const int height = frame.Height();
    const std::span<const std::uint8_t> indices = frame.Pixels();
    whole = whole || shownFrame_.size() != indices.size() || shownWidth_ != width ||
            shownPalette_ != frame.Palette();
    int first = 0;
    int last = height - 1;
    if (!whole) {
      const auto rowDiffers = [&](int y) {
        const std::size_t at = static_cast<std::size_t>(y) * width;
        return !std::equal(indices.begin() + at, indices.begin() + at + width,
                           shownFrame_.begin() + at);
      };
      while (first < height && !rowDiffers(first)) ++first;
      if (first == height) return;
      while (last > first && !rowDiffers(last)) --last;
    }
    pixels_.resize(indices.size());
    ArgbPalette lut = ToArgbPalette(frame.Palette());
    for (std::uint32_t& color : lut) color = ArgbToCanvas(color);
    const std::size_t begin = static_cast<std::size_t>(first) * width;
    const std::size_t end = static_cast<std::size_t>(last + 1) * width;
    for (std::size_t i = begin; i < end; ++i) pixels_[i] = lut[indices[i]];
    page::Show(pixels_, frame.Width(), height, first, last + 1 - first);
    shownFrame_.assign(indices.begin(), indices.end());
    shownWidth_ = width;
    shownPalette_ = frame.Palette();
  }

  VirtualPc& pc_;
  std::deque<KeyInput> keys_;
  std::vector<std::uint32_t> pixels_;     // the canvas's pixels as last painted
  std::vector<std::uint8_t> shownFrame_;  // the graphics screen they show (empty: text)
  std::size_t shownWidth_ = 0;
  std::array<Rgb6, 256> shownPalette_{};
  bool shownGraphics_ = false;
  std::optional<std::uint64_t> shownVersion_;
  double lastShownMs_ = 0;
  double lastYieldMs_ = 0;
  double yieldMs_ = kYieldMs;
  double repaintMs_ = kRepaintMs;
  BusySpanClock busy_;
  std::uint64_t checks_ = 0;  // checks for a waiting key since a key was taken
  bool seenReported_ = false;
};

}  // namespace

std::unique_ptr<Presenter> MakeWebPresenter(VirtualPc& pc) {
  return std::make_unique<WebPresenter>(pc);
}

}  // namespace veldan
