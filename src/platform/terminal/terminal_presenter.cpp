#include "platform/terminal/terminal_presenter.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "pc/break_signal.h"
#include "pc/key_codes.h"
#include "pc/program_exit.h"
#include "pc/scroll_back.h"
#include "platform/terminal/code_page.h"
#include "platform/terminal/curses_keys.h"
#include "platform/terminal/frame_image.h"
#include "platform/terminal/terminal_guard.h"
#include "platform/terminal/terminal_query.h"
#include "platform/terminal/text_colors.h"
#include "platform/terminal/text_overlay.h"

namespace veldan {
namespace {

using Clock = std::chrono::steady_clock;
// While the program draws, the terminal is brought up to date this often at most.
constexpr auto kDrawRefresh = std::chrono::milliseconds(100);
// A blocking read wakes this often to notice break signals and a lost terminal.
constexpr int kReadSliceMs = 100;

void WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return;  // the terminal is gone; nothing left to show it on
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::string Capability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

// What a terminal without UTF-8 shows for the PC's graphic characters.
char AsciiStandIn(std::uint8_t code) {
  if (code >= 32 && code < 127) return static_cast<char>(code);
  switch (code) {
    case 0xB3:
    case 0xBA:
      return '|';
    case 0xC4:
    case 0xCD:
      return '-';
    case 0xB0:
    case 0xB1:
    case 0xB2:
    case 0xDB:
    case 0xDC:
    case 0xDD:
    case 0xDE:
    case 0xDF:
    case 0xFE:
      return '#';
    case 0:
    case 0xFF:
      return ' ';
    default:
      return (code >= 0xB4 && code <= 0xDA) ? '+' : '?';
  }
}

bool LocaleIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

class TerminalPresenter final : public Presenter {
 public:
  explicit TerminalPresenter(VirtualPc& pc) : pc_(pc) {
    // Only the character type: numbers must keep their decimal point everywhere else.
    std::setlocale(LC_CTYPE, "");
    utf8_ = LocaleIsUtf8();
    ArmTerminalGuard();
    set_escdelay(25);  // the default second after Esc would make the Esc key feel dead
    screen_ = newterm(nullptr, stdout, stdin);
    if (screen_ == nullptr) {
      DisarmTerminalGuard();
      const char* term = std::getenv("TERM");
      failure_ = std::string("cannot use this terminal (TERM=") + (term ? term : "") + ")";
      return;
    }
    SetTerminalLeaveSequence(Capability("sgr0") + Capability("cnorm") + Capability("rmcup"));
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    InitColors();
    extraKeys_ = LookUpExtraKeys();
    imageTarget_ = DetectImageTarget(has_colors() ? COLORS : 0, utf8_, [this] {
      AskTerminalOnce();
      return answers_ && Da1ReplyHasSixel(*answers_);
    });
    if (!CellSizeFromWindow()) {
      // The kernel does not know the cell's pixels: the terminal itself may.
      AskTerminalOnce();
      if (answers_) startupCell_ = CellSizeFromReplies(*answers_, COLS, LINES);
    }
    UpdateCellSize();
    MakeImages();
    if (COLS < TextScreen::kColumns || LINES < TextScreen::kRows) {
      failure_ = "the terminal has " + std::to_string(COLS) + " columns and " +
                 std::to_string(LINES) + " rows; VELDAN needs at least 80 x 25. " +
                 "Enlarge it and start again.";
    }
  }

  ~TerminalPresenter() override { Restore(); }
  TerminalPresenter(const TerminalPresenter&) = delete;
  TerminalPresenter& operator=(const TerminalPresenter&) = delete;

  // Why the terminal cannot be used; empty when it can.
  const std::string& Failure() const { return failure_; }

  KeyInput WaitKey() override {
    Present(true);
    for (;;) {
      if (TakeBreakSignal()) return KeyInput::Break();
      if (!pending_.empty()) {
        KeyInput key = pending_.front();
        pending_.pop_front();
        return key;
      }
      ReadKeys(kReadSliceMs);
    }
  }

  bool KeyWaiting() override {
    if (Clock::now() - lastPresent_ >= kDrawRefresh) Present();
    if (pending_.empty()) ReadKeys(0);
    return !pending_.empty();
  }

  void Tone(int) override { beep(); }
  void Silence() override {}

  void Wait(int ms) override {
    Present();
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }

  void ModeChanged() override {
    RemoveImage();
    scroll_.Leave();
    if (pc_.graphicsMode) {
      // Curses clears the screen, the cells of an earlier picture too, and believes
      // it blank; the image is drawn over that.
      curs_set(0);
      erase();
      clearok(curscr, TRUE);
      refresh();
      lastImage_.clear();
      imageShown_ = false;
    } else {
      textValid_ = false;
      clearok(curscr, TRUE);
    }
  }

  void Finish(int) override {
    scroll_.Leave();  // the live screen is what stays behind
    if (!pc_.graphicsMode) Present();
    Restore();
    if (!pc_.graphicsMode) LeaveLastScreen();
  }

  bool KeepsLastScreen() const override { return true; }

 private:
  void InitColors() {
    depth_ = TextColorDepth::kNone;
    if (!has_colors()) return;
    start_color();
    depth_ = ChooseTextColorDepth(true, COLORS, COLOR_PAIRS);
    if (depth_ == TextColorDepth::kNone) return;
    // Pair 0 is light grey on black, the PC's normal text.
    assume_default_colors(CursesColor(7, depth_), CursesColor(0, depth_));
    for (int pair = 1; pair < PairCount(depth_); ++pair) {
      int fg = 0, bg = 0;
      PairColors(pair, depth_, fg, bg);
      init_extended_pair(pair, CursesColor(fg, depth_), CursesColor(bg, depth_));
    }
  }

  // Brings the terminal up to date with the PC, writing only what changed. A
  // `still` picture stays on view until a key, so it is worth drawing finer.
  void Present(bool still = false) {
    lastPresent_ = Clock::now();
    if (screen_ == nullptr) return;
    if (pc_.graphicsMode) {
      PresentImage(still);
    } else {
      PresentText();
    }
  }

  void PresentText() {
    const TextScreen& live = pc_.text;
    if (textValid_ && live.Version() == textVersion_ && scroll_.RowsBack() == shownRowsBack_) {
      return;
    }
    std::optional<TextScreen> back;
    if (scroll_.Active()) back = scroll_.View(live);
    const TextScreen& text = back ? *back : live;
    for (int row = 0; row < TextScreen::kRows; ++row) {
      for (int column = 0; column < TextScreen::kColumns; ++column) {
        const TextCell& cell = text.Cell(column, row);
        TextCell& shown = shown_[static_cast<std::size_t>(row * TextScreen::kColumns + column)];
        if (textValid_ && cell == shown) continue;
        DrawCell(column, row, cell);
        shown = cell;
      }
    }
    textValid_ = true;
    textVersion_ = live.Version();
    shownRowsBack_ = scroll_.RowsBack();
    // The cursor belongs to the live screen; reading back shows none.
    curs_set(scroll_.Active() ? 0 : 1);
    move(live.CursorRow(), live.CursorColumn());
    refresh();
  }

  void DrawCell(int column, int row, const TextCell& cell) {
    CellLook look = LookOf(cell.attr, depth_);
    attr_t attrs = A_NORMAL;
    if (look.bold) attrs |= A_BOLD;
    if (look.reverse) attrs |= A_REVERSE;
    wchar_t glyph[2] = {0, 0};
    glyph[0] = utf8_ ? static_cast<wchar_t>(Cp437ToUnicode(cell.ch))
                     : static_cast<wchar_t>(AsciiStandIn(cell.ch));
    cchar_t cc;
    int pair = look.pair;
    setcchar(&cc, glyph, attrs, 0, &pair);
    mvadd_wch(row, column, &cc);  // the bottom-right cell reports ERR but is drawn
  }

  // A still picture in symbols is drawn as finely as they go, with the program's own
  // text over it as characters: no symbol can show an 8x8 glyph in a few cells.
  void PresentImage(bool still) {
    const Framebuffer& frame = pc_.framebuffer;
    still = still && imageTarget_.pixels == ImagePixels::kSymbols;
    if (imageShown_ && frame.Version() == frameVersion_ && (shownStill_ || !still)) return;
    if (frame.Width() <= 0 || frame.Height() <= 0) return;
    refresh();  // whatever curses still holds goes out before the image
    int rows = LINES;
    if (imageTarget_.pixels != ImagePixels::kSymbols) {
      rows = std::max(1, LINES - 1);  // an image on the last row could scroll the screen
    }
    if (UpdateCellSize()) MakeImages();
    const bool finer = still && stillImage_ != nullptr;
    std::string image = (finer ? stillImage_ : image_)->Render(frame, COLS, rows);
    if (still) {
      image += TextOverlay(frame,
                           FitCanvas(frame.Width(), frame.Height(), COLS, rows,
                                     imageTarget_.cellWidthPx, imageTarget_.cellHeightPx),
                           imageTarget_);
    }
    if (image != lastImage_) {
      WriteAll(
          "\x1b"
          "7" +
          image +
          "\x1b"
          "8");
      lastImage_ = std::move(image);
    }
    imageShown_ = true;
    shownStill_ = still;
    frameVersion_ = frame.Version();
  }

  void MakeImages() {
    image_ = MakeFrameImage(imageTarget_);
    stillImage_ = MakeStillFrameImage(imageTarget_);
  }

  // Asks the terminal for its cell size and its attributes, once, before curses
  // reads keys: the answers would otherwise arrive as typing. Every terminal of the
  // VT100 line answers at once; a second is the patience for a slow remote link.
  void AskTerminalOnce() {
    if (asked_) return;
    asked_ = true;
    answers_ = AskTerminal(kCellSizeQuestions, 1000);
  }

  // One cell's pixels as the kernel has them from the terminal, which follows
  // font changes; nothing when the terminal has not told it.
  static std::optional<CellPixels> CellSizeFromWindow() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0 ||
        size.ws_xpixel == 0 || size.ws_ypixel == 0) {
      return std::nullopt;
    }
    CellPixels cell{size.ws_xpixel / size.ws_col, size.ws_ypixel / size.ws_row};
    if (cell.width <= 0 || cell.height <= 0) return std::nullopt;
    return cell;
  }

  // Takes the cell size in use now (or the terminal's answer at the start, or the
  // usual 8 x 16); true when it differs from the one the renderer was made for.
  bool UpdateCellSize() {
    CellPixels cell{8, 16};
    if (auto window = CellSizeFromWindow()) {
      cell = *window;
    } else if (startupCell_) {
      cell = *startupCell_;
    }
    if (cell.width == imageTarget_.cellWidthPx && cell.height == imageTarget_.cellHeightPx) {
      return false;
    }
    imageTarget_.cellWidthPx = cell.width;
    imageTarget_.cellHeightPx = cell.height;
    return true;
  }

  // Takes the last image off the screen where clearing its cells will not (kitty
  // keeps images on a layer of their own, over the text).
  void RemoveImage() {
    if (image_ == nullptr || lastImage_.empty()) return;
    WriteAll(image_->Remove());
    lastImage_.clear();
  }

  void OnResize() {
    // The terminal may have lost or moved what was on it: draw everything again.
    textValid_ = false;
    clearok(curscr, TRUE);
    if (pc_.graphicsMode) {
      erase();
      refresh();
      imageShown_ = false;
      lastImage_.clear();
    }
    Present(shownStill_);  // a still picture stays as fine as it was
  }

  // Reads what the terminal has sent within `timeoutMs` into the queue.
  void ReadKeys(int timeoutMs) {
    if (screen_ == nullptr) {
      RaiseBreakSignal();
      return;
    }
    auto started = Clock::now();
    wtimeout(stdscr, timeoutMs);
    wint_t value = 0;
    int result = wget_wch(stdscr, &value);
    if (result == ERR) {
      NoteEmptyRead(timeoutMs, started);
      return;
    }
    quickEmptyReads_ = 0;
    bool isKeyCode = result == KEY_CODE_YES;
    if (isKeyCode && value == KEY_RESIZE) {
      OnResize();
      return;
    }
    if (isKeyCode && (value == KEY_SPREVIOUS || value == KEY_SNEXT) && !pc_.graphicsMode) {
      PageScrollBack(value == KEY_SPREVIOUS);
      return;
    }
    const std::size_t queued = pending_.size();
    Decode(isKeyCode, value);
    if (scroll_.Active()) {
      // Any other key only brings the live screen back; a break still ends the run.
      pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(queued), pending_.end());
      scroll_.Leave();
      Present();
    }
  }

  // Shift+PgUp and Shift+PgDn page through what scrolled off the text screen; the
  // program never sees them.
  void PageScrollBack(bool older) {
    const int rows = older ? ScrollBack::kPageRows : -ScrollBack::kPageRows;
    if (scroll_.Move(pc_.text, rows)) Present();
  }

  // One read as PC keys, into the queue: Alt+key comes as Esc and the key together.
  void Decode(bool isKeyCode, wint_t value) {
    if (!isKeyCode && value == key::kEsc) {
      // A lone Esc has nothing behind it.
      wtimeout(stdscr, 0);
      wint_t next = 0;
      int nextResult = wget_wch(stdscr, &next);
      if (nextResult == OK) {
        if (auto alt = MapAltKey(next)) {
          pending_.push_back(*alt);
          return;
        }
      }
      pending_.push_back(KeyInput::Ascii(key::kEsc));
      if (nextResult != ERR) Queue(nextResult == KEY_CODE_YES, next);
      return;
    }
    Queue(isKeyCode, value);
  }

  void Queue(bool isKeyCode, wint_t value) {
    if (isKeyCode && value == KEY_RESIZE) {
      OnResize();
      return;
    }
    auto key = MapCursesKey(isKeyCode, static_cast<std::uint32_t>(value), extraKeys_);
    if (!key) return;
    if (key->isBreak) {
      // Ctrl-Break is no key: the console notices it at its next read or write.
      RaiseBreakSignal();
      return;
    }
    pending_.push_back(*key);
  }

  // A read that fails at once, again and again, means the terminal has gone (hang-up):
  // end as Ctrl-Break instead of spinning.
  void NoteEmptyRead(int timeoutMs, Clock::time_point started) {
    if (timeoutMs <= 0) return;
    bool quick = Clock::now() - started < std::chrono::milliseconds(timeoutMs / 2);
    pollfd input{STDIN_FILENO, POLLIN, 0};
    bool hungUp = poll(&input, 1, 0) > 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL));
    quickEmptyReads_ = quick ? quickEmptyReads_ + 1 : 0;
    if (hungUp || quickEmptyReads_ >= 3) RaiseBreakSignal();
  }

  // The shell's own screen comes back when curses ends; the PC's last text screen
  // ("Back in the System...", "^C", a runtime error) is left on it as plain text, as
  // the old program left it on the display.
  void LeaveLastScreen() const {
    int last = TextScreen::kRows - 1;
    while (last >= 0 && pc_.text.RowText(last).empty()) --last;
    std::string out;
    for (int row = 0; row <= last; ++row) {
      for (unsigned char ch : pc_.text.RowText(row)) AppendGlyph(out, ch);
      out += "\r\n";
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
  }

  void AppendGlyph(std::string& out, std::uint8_t code) const {
    AppendUtf8(out, utf8_ ? Cp437ToUnicode(code) : static_cast<char32_t>(AsciiStandIn(code)));
  }

  void Restore() {
    if (screen_ == nullptr) return;
    RemoveImage();
    endwin();
    delscreen(screen_);
    screen_ = nullptr;
    DisarmTerminalGuard();
  }

  VirtualPc& pc_;
  SCREEN* screen_ = nullptr;
  std::string failure_;
  bool utf8_ = false;
  TextColorDepth depth_ = TextColorDepth::kNone;
  ExtraKeyCodes extraKeys_;
  std::deque<KeyInput> pending_;
  Clock::time_point lastPresent_{};
  int quickEmptyReads_ = 0;

  // The text screen as the terminal shows it now.
  std::array<TextCell, TextScreen::kColumns * TextScreen::kRows> shown_{};
  bool textValid_ = false;
  std::uint64_t textVersion_ = 0;
  ScrollBack scroll_;
  int shownRowsBack_ = 0;

  bool asked_ = false;
  std::optional<std::string> answers_;  // the terminal's answers at the start
  std::optional<CellPixels> startupCell_;
  ImageTarget imageTarget_;
  std::unique_ptr<FrameImage> image_;
  std::unique_ptr<FrameImage> stillImage_;  // null when image_ is as fine as it gets
  std::string lastImage_;
  bool imageShown_ = false;
  bool shownStill_ = false;
  std::uint64_t frameVersion_ = 0;
};

}  // namespace

std::unique_ptr<Presenter> MakeTerminalPresenter(VirtualPc& pc) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    throw ProgramExit{exit_code::kCannotRun,
                      "the terminal display needs a terminal on standard input and output"};
  }
  auto presenter = std::make_unique<TerminalPresenter>(pc);
  if (!presenter->Failure().empty()) {
    std::string why = presenter->Failure();
    presenter.reset();  // gives the terminal back before the message is shown
    throw ProgramExit{exit_code::kCannotRun, why};
  }
  return presenter;
}

}  // namespace veldan
