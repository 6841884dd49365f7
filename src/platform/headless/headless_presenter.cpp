/*
 * Plays a parsed key script to the program and writes what the screen shows as a transcript, with
 * optional PNG files. WaitKey and Finish write a frame first if the display changed; KeyWaiting
 * only counts checks. Both key calls share one position in the script, which WaitKey alone
 * advances. The transcript goes through Emit, whose first failure raises the break signal and
 * silences the rest.
 */
#include "platform/headless/headless_presenter.h"

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "pc/break_signal.h"
#include "platform/headless/key_script.h"
#include "platform/headless/png_snapshot.h"

namespace veldan {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

class HeadlessPresenter final : public Presenter {
 public:
  HeadlessPresenter(VirtualPc& pc, HeadlessOptions options)
      : pc_(pc), options_(std::move(options)) {
    std::vector<std::string> problems;
    keys_ = ParseKeyScript(options_.script, &problems);
    options_.script.clear();
    for (const std::string& problem : problems) Diagnose("key script, " + problem);
  }

  KeyInput WaitKey() override {
    WriteFrameIfChanged();
    // Once the script is used up, each further read gets Break, so a program that keeps asking for
    // keys is told to stop instead of blocking.
    if (next_ >= keys_.size()) return KeyInput::Break();
    checksSinceTaken_ = 0;
    return keys_[next_++].key;
  }

  bool KeyWaiting() override {
    if (next_ >= keys_.size()) return false;
    ++checksSinceTaken_;
    const std::optional<std::uint32_t>& mark = keys_[next_].pollMark;
    // With a mark of 2, the first two checks answer false and the third, counted as 3, answers
    // true. It stays true until WaitKey takes the key and resets the count.
    return mark.has_value() && checksSinceTaken_ > *mark;
  }

  // No frame is written here, so a screen change made just before a tone shows up after the tone
  // line, at the next blocking read.
  void Tone(int hz) override { Emit("--- tone " + std::to_string(hz) + "\n"); }
  void Silence() override {}
  void Wait(int) override {}
  void ModeChanged() override {}

  void Finish(int exitCode) override {
    WriteFrameIfChanged();
    Emit("--- exit " + std::to_string(exitCode) + "\n");
  }
  // The transcript is not a screen: a closing message goes to stderr as well.
  bool KeepsLastScreen() const override { return false; }

 private:
  // Compares only the screen on display: drawing on the hidden one causes no frame by itself,
  // while a change of mode always does.
  bool Changed() const {
    if (!framed_ || pc_.graphicsMode != shownGraphics_) return true;
    return pc_.graphicsMode ? pc_.framebuffer.Version() != shownFrameVersion_
                            : pc_.text.Version() != shownTextVersion_;
  }

  void WriteFrameIfChanged() {
    if (!Changed()) return;
    framed_ = true;
    shownGraphics_ = pc_.graphicsMode;
    shownTextVersion_ = pc_.text.Version();
    shownFrameVersion_ = pc_.framebuffer.Version();
    if (pc_.graphicsMode) {
      WriteGraphicsFrame();
    } else {
      WriteTextFrame();
    }
  }

  void WriteTextFrame() {
    const TextScreen& text = pc_.text;
    std::string frame = "--- text\n";
    // Room for 81 x 25 x 2 + 32 = 4082 bytes, enough for the text rows, the colour rows and both
    // headings.
    frame.reserve((TextScreen::kColumns + 1) * TextScreen::kRows * 2 + 32);
    for (int row = 0; row < TextScreen::kRows; ++row) {
      std::size_t start = frame.size();
      for (int column = 0; column < TextScreen::kColumns; ++column) {
        std::uint8_t ch = text.Cell(column, row).ch;
        // The PC shows code 0 as a blank; a NUL byte would make the transcript binary.
        frame.push_back(ch == 0 ? ' ' : static_cast<char>(ch));
      }
      // The search covers the whole frame, so for a blank row it stops in an earlier line, at the
      // latest on its line break. `last < start` catches that and leaves the row empty.
      std::size_t last = frame.find_last_not_of(' ');
      frame.resize(last == std::string::npos || last < start ? start : last + 1);
      frame.push_back('\n');
    }
    if (options_.colors) {
      frame += "--- colors\n";
      for (int row = 0; row < TextScreen::kRows; ++row) {
        for (int column = 0; column < TextScreen::kColumns; ++column) {
          frame.push_back(kHexDigits[text.Cell(column, row).attr & 0x0F]);
        }
        frame.push_back('\n');
      }
    }
    Emit(frame);
    // The number goes up even when the file cannot be written, so file names stay in step with the
    // text frames.
    if (options_.textSnapshotDir) {
      Snapshot(*options_.textSnapshotDir, ++textSnapshots_, textSnapshotDirReady_);
    }
  }

  void WriteGraphicsFrame() {
    const Framebuffer& screen = pc_.framebuffer;
    Emit("--- graphics " + std::to_string(screen.Width()) + "x" + std::to_string(screen.Height()) +
         " mode " + std::to_string(pc_.videoMode) + "\n");
    if (options_.snapshotDir) Snapshot(*options_.snapshotDir, ++snapshots_, snapshotDirReady_);
  }

  // Writes snapshot number `number` into `folder` (made at the first one).
  void Snapshot(const std::string& folder, unsigned number, bool& folderReady) {
    std::filesystem::path dir(folder);
    if (!folderReady) {
      std::error_code error;
      std::filesystem::create_directories(dir, error);
      if (error) {
        Diagnose("cannot make the snapshot folder " + dir.string() + ": " + error.message());
      }
      folderReady = true;  // one try; a failed write below says the rest
    }
    char name[32];
    // Four digits at least: 7 gives 0007.png and 10000 gives 10000.png, well within the buffer.
    std::snprintf(name, sizeof name, "%04u.png", number);
    std::filesystem::path path = dir / name;
    std::string why = pc_.graphicsMode ? WritePngSnapshot(pc_.framebuffer, path.string())
                                       : WriteTextPngSnapshot(pc_.text, path.string());
    if (!why.empty()) Diagnose("snapshot " + path.string() + " not written: " + why);
  }

  // A transcript nobody takes any more (its reader gone, its disk full) ends the
  // run as Ctrl-Break does: in order, with no half-made file left behind.
  void Emit(std::string_view text) {
    if (outLost_) return;
    const bool written = std::fwrite(text.data(), 1, text.size(), options_.out) == text.size();
    // The flush runs even after a short write. Without it a full disk could stay hidden in the
    // buffer, and a reader would not see each piece as it is written.
    if (std::fflush(options_.out) == 0 && written) return;
    // Set before the signal is raised, so later calls return early and the signal is raised once.
    outLost_ = true;
    RaiseBreakSignal();
  }

  void Diagnose(const std::string& text) {
    if (options_.diagnostics == nullptr) return;
    std::fprintf(options_.diagnostics, "veldan: %s\n", text.c_str());
    std::fflush(options_.diagnostics);
  }

  VirtualPc& pc_;
  HeadlessOptions options_;
  std::vector<ScriptKey> keys_;
  std::size_t next_ = 0;
  std::uint64_t checksSinceTaken_ = 0;
  bool framed_ = false;
  bool shownGraphics_ = false;
  // These versions mean nothing until `framed_` is set; Changed tests that flag first.
  std::uint64_t shownTextVersion_ = 0;
  std::uint64_t shownFrameVersion_ = 0;
  unsigned snapshots_ = 0;
  bool snapshotDirReady_ = false;
  bool outLost_ = false;
  unsigned textSnapshots_ = 0;
  bool textSnapshotDirReady_ = false;
};

}  // namespace

// The presenter keeps a reference to `pc`, which must outlive it, and never closes the streams in
// `options`.
std::unique_ptr<Presenter> MakeHeadlessPresenter(VirtualPc& pc, HeadlessOptions options) {
  return std::make_unique<HeadlessPresenter>(pc, std::move(options));
}

}  // namespace veldan
