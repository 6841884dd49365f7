// Frames as images through chafa: a graphics protocol where the terminal has one,
// true-colour half-block symbols otherwise. Without chafa, our own blocks.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/frame_image.h"

#if VELDAN_HAVE_CHAFA
#include <chafa.h>
#endif

extern char** environ;

namespace veldan {
namespace {

std::string_view EnvOr(const char* name, std::string_view fallback = {}) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string_view(value) : fallback;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// Inside tmux or screen no image protocol reaches the outer terminal, whatever
// variables the outer terminal left in the environment.
bool InsideMultiplexer() {
  std::string_view term = EnvOr("TERM");
  return !EnvOr("TMUX").empty() || !EnvOr("STY").empty() || StartsWith(term, "tmux") ||
         StartsWith(term, "screen");
}

ImageColors SymbolColors(int cursesColors) {
  std::string_view colorterm = EnvOr("COLORTERM");
  std::string_view term = EnvOr("TERM");
  // tmux turns direct colours into what its own terminal has, so they are always safe there.
  if (colorterm == "truecolor" || colorterm == "24bit" || InsideMultiplexer() ||
      term.find("direct") != std::string_view::npos || cursesColors > 256) {
    return ImageColors::kTrue;
  }
  if (cursesColors >= 256) return ImageColors::k256;
  if (cursesColors >= 16) return ImageColors::k16;
  return ImageColors::k8;
}

#if VELDAN_HAVE_CHAFA

template <typename T, void (*Unref)(T*)>
struct Unreffer {
  void operator()(T* p) const {
    if (p != nullptr) Unref(p);
  }
};
using TermInfoPtr = std::unique_ptr<ChafaTermInfo, Unreffer<ChafaTermInfo, chafa_term_info_unref>>;
using ConfigPtr =
    std::unique_ptr<ChafaCanvasConfig, Unreffer<ChafaCanvasConfig, chafa_canvas_config_unref>>;
using CanvasPtr = std::unique_ptr<ChafaCanvas, Unreffer<ChafaCanvas, chafa_canvas_unref>>;
using SymbolMapPtr =
    std::unique_ptr<ChafaSymbolMap, Unreffer<ChafaSymbolMap, chafa_symbol_map_unref>>;

TermInfoPtr DetectTermInfo(char** envp) {
  return TermInfoPtr(chafa_term_db_detect(chafa_term_db_get_default(), envp));
}

TermInfoPtr DetectTermInfo(const char* variable) {
  std::string entry(variable);
  char* env[] = {entry.data(), nullptr};
  return DetectTermInfo(env);
}

// An environment for which chafa's database holds the protocol's sequences.
const char* ProtocolDonor(ImagePixels pixels) {
  switch (pixels) {
    case ImagePixels::kSixel:
      return "TERM=mlterm";
    case ImagePixels::kKitty:
      return "TERM=xterm-kitty";
    case ImagePixels::kIterm:
      return "TERM_PROGRAM=iTerm.app";
    case ImagePixels::kSymbols:
      break;
  }
  return nullptr;
}

// Our kitty images carry one id, so that they can be replaced and deleted; q=2
// keeps kitty from answering on the keyboard's input.
constexpr std::string_view kKittyBegin = "\x1b_Ga=T,i=86,q=2,f=%1,s=%2,v=%3,c=%4,r=%5,m=1\x1b\\";
constexpr std::string_view kKittyDelete = "\x1b_Ga=d,d=I,i=86,q=2\x1b\\";

// The terminal's sequences, with direct colours filled in where chafa's own
// entry lacks them (tmux-256color has none, and a canvas would then print no
// colour), and the chosen protocol's where the terminal speaks it under a name
// chafa does not know it by (xterm as a VT340 is TERM=xterm; chafa would print
// nothing at all).
TermInfoPtr TerminalTermInfo(ImagePixels pixels) {
  TermInfoPtr info = DetectTermInfo(environ);
  if (!chafa_term_info_have_seq(info.get(), CHAFA_TERM_SEQ_SET_COLOR_FGBG_DIRECT)) {
    chafa_term_info_supplement(info.get(), DetectTermInfo("TERM=xterm-256color").get());
  }
  if (const char* donor = ProtocolDonor(pixels)) {
    chafa_term_info_supplement(info.get(), DetectTermInfo(donor).get());
  }
  if (pixels == ImagePixels::kKitty) {
    std::string begin(kKittyBegin);
    chafa_term_info_set_seq(info.get(), CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1,
                            begin.c_str(), nullptr);
  }
  return info;
}

ChafaCanvasMode CanvasMode(ImageColors colors) {
  switch (colors) {
    case ImageColors::kTrue:
      return CHAFA_CANVAS_MODE_TRUECOLOR;
    case ImageColors::k256:
      return CHAFA_CANVAS_MODE_INDEXED_240;  // leaves the 16 colours the user may have themed
    case ImageColors::k16:
      return CHAFA_CANVAS_MODE_INDEXED_16;
    case ImageColors::k8:
      return CHAFA_CANVAS_MODE_INDEXED_8;
  }
  return CHAFA_CANVAS_MODE_TRUECOLOR;
}

ChafaPixelMode PixelMode(ImagePixels pixels) {
  switch (pixels) {
    case ImagePixels::kSixel:
      return CHAFA_PIXEL_MODE_SIXELS;
    case ImagePixels::kKitty:
      return CHAFA_PIXEL_MODE_KITTY;
    case ImagePixels::kIterm:
      return CHAFA_PIXEL_MODE_ITERM2;
    case ImagePixels::kSymbols:
      break;
  }
  return CHAFA_PIXEL_MODE_SYMBOLS;
}

// Which symbols a canvas may choose from, and how hard it looks for the best one
// (chafa's work factor, 0..1).
struct SymbolChoice {
  const char* selectors;
  float workFactor;
};
// Half blocks while the program draws: richer symbol sets cost up to a hundred
// times more per frame.
constexpr SymbolChoice kLiveSymbols{"vhalf", 0.5f};
// A still frame may take longer: every block element (quadrants and eighths as well),
// as hard as chafa looks, which took 20-30 ms for 120 x 40 cells here. Block elements
// are in the fonts terminals ship; sextants and wedges are in few, box lines come out
// as thin strokes, and letters and digits would put characters into the picture that
// it does not hold. Should a still frame take longer than kStillBudget (a much larger
// terminal, a slower machine), the next ones are drawn as the live ones.
constexpr SymbolChoice kStillSymbols[] = {{"block+space-wide-inverted", 1.0f}, kLiveSymbols};
constexpr auto kStillBudget = std::chrono::milliseconds(150);

class ChafaImage final : public FrameImage {
 public:
  ChafaImage(const ImageTarget& target, SymbolChoice symbols)
      : target_(target),
        choice_(symbols),
        termInfo_(TerminalTermInfo(target.pixels)),
        symbols_(chafa_symbol_map_new()) {
    chafa_symbol_map_apply_selectors(symbols_.get(), symbols.selectors, nullptr);
  }

  std::string Render(const Framebuffer& frame, int maxColumns, int maxRows) override {
    CanvasSize size = FitCanvas(frame.Width(), frame.Height(), maxColumns, maxRows,
                                target_.cellWidthPx, target_.cellHeightPx);
    std::string out;
    if (size.columns == 0) return out;
    if (!canvas_ || !(size == canvasSize_)) MakeCanvas(size);
    FrameToRgba(frame, rgba_);
    chafa_canvas_draw_all_pixels(canvas_.get(), CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba_.data(),
                                 frame.Width(), frame.Height(), frame.Width() * 4);
    GString* printed = chafa_canvas_print(canvas_.get(), termInfo_.get());
    std::string_view text(printed->str, printed->len);
    if (target_.pixels == ImagePixels::kSymbols) {
      // Place each row ourselves: the terminal does not turn LF into CR LF under
      // curses, and a row ending at the bottom must not scroll the screen.
      int row = 0;
      while (!text.empty() && row < size.rows) {
        std::size_t end = text.find('\n');
        out += "\x1b[" + std::to_string(row + 1) + ";1H";
        out += text.substr(0, end);
        out += "\x1b[0m";
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++row;
      }
    } else {
      out += Remove();  // a kitty image of the same id is replaced, never stacked
      out += "\x1b[1;1H";
      out += text;
      out += "\x1b[0m";
    }
    g_string_free(printed, TRUE);
    return out;
  }

  std::string Remove() const override {
    return target_.pixels == ImagePixels::kKitty ? std::string(kKittyDelete) : std::string();
  }

 private:
  void MakeCanvas(CanvasSize size) {
    ConfigPtr config(chafa_canvas_config_new());
    chafa_canvas_config_set_geometry(config.get(), size.columns, size.rows);
    chafa_canvas_config_set_cell_geometry(config.get(), target_.cellWidthPx, target_.cellHeightPx);
    // A graphics protocol has its own colours: a sixel image defines its own
    // registers, a kitty image carries its pixels whole.
    const bool symbols = target_.pixels == ImagePixels::kSymbols;
    chafa_canvas_config_set_canvas_mode(
        config.get(), symbols ? CanvasMode(target_.colors) : CHAFA_CANVAS_MODE_TRUECOLOR);
    chafa_canvas_config_set_pixel_mode(config.get(), PixelMode(target_.pixels));
    chafa_canvas_config_set_symbol_map(config.get(), symbols_.get());
    chafa_canvas_config_set_work_factor(config.get(), choice_.workFactor);
    canvas_.reset(chafa_canvas_new(config.get()));
    canvasSize_ = size;
  }

  ImageTarget target_;
  SymbolChoice choice_;
  TermInfoPtr termInfo_;
  SymbolMapPtr symbols_;
  CanvasPtr canvas_;
  CanvasSize canvasSize_;
  std::vector<std::uint8_t> rgba_;
};

// Still frames in the finest symbols that keep within the budget on this machine
// and this terminal's size.
class StillImage final : public FrameImage {
 public:
  explicit StillImage(const ImageTarget& target) : target_(target) { MakeLevel(); }

  std::string Render(const Framebuffer& frame, int maxColumns, int maxRows) override {
    const auto started = std::chrono::steady_clock::now();
    std::string out = image_->Render(frame, maxColumns, maxRows);
    if (std::chrono::steady_clock::now() - started > kStillBudget &&
        level_ + 1 < std::size(kStillSymbols)) {
      ++level_;
      MakeLevel();
    }
    return out;
  }

 private:
  void MakeLevel() { image_ = std::make_unique<ChafaImage>(target_, kStillSymbols[level_]); }

  ImageTarget target_;
  std::size_t level_ = 0;
  std::unique_ptr<ChafaImage> image_;
};

#endif  // VELDAN_HAVE_CHAFA

}  // namespace

std::optional<ImagePixels> ChosenPixels(std::string_view value) {
  if (value == "sixel") return ImagePixels::kSixel;
  if (value == "kitty") return ImagePixels::kKitty;
  if (value == "iterm") return ImagePixels::kIterm;
  if (value == "symbols") return ImagePixels::kSymbols;
  return std::nullopt;
}

ImageTarget DetectImageTarget(int cursesColors, bool utf8, const std::function<bool()>& askSixel) {
  ImageTarget target;
  target.utf8 = utf8;
  target.colors = SymbolColors(cursesColors);
#if VELDAN_HAVE_CHAFA
  if (std::optional<ImagePixels> chosen = ChosenPixels(EnvOr("VELDAN_GRAPHICS"))) {
    target.pixels = *chosen;  // the user knows the terminal better than its name does
  } else if (!InsideMultiplexer()) {
    TermInfoPtr info = DetectTermInfo(environ);
    if (chafa_term_info_have_seq(info.get(), CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1)) {
      target.pixels = ImagePixels::kKitty;
    } else if (chafa_term_info_have_seq(info.get(), CHAFA_TERM_SEQ_BEGIN_SIXELS)) {
      target.pixels = ImagePixels::kSixel;
    } else if (chafa_term_info_have_seq(info.get(), CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE)) {
      target.pixels = ImagePixels::kIterm;
    } else if (askSixel && askSixel()) {
      target.pixels = ImagePixels::kSixel;  // xterm as a VT340, and others chafa does not know
    }
  }
#else
  (void)askSixel;  // without chafa there is no encoder for any protocol: symbols
#endif
  return target;
}

std::unique_ptr<FrameImage> MakeFrameImage(const ImageTarget& target) {
#if VELDAN_HAVE_CHAFA
  // chafa's symbols are UTF-8; a terminal without it gets our coloured blanks.
  if (target.utf8 || target.pixels != ImagePixels::kSymbols) {
    return std::make_unique<ChafaImage>(target, kLiveSymbols);
  }
#endif
  return MakeBlockImage(target);
}

std::unique_ptr<FrameImage> MakeStillFrameImage(const ImageTarget& target) {
#if VELDAN_HAVE_CHAFA
  if (target.utf8 && target.pixels == ImagePixels::kSymbols) {
    return std::make_unique<StillImage>(target);
  }
#else
  (void)target;
#endif
  return nullptr;
}

}  // namespace veldan
