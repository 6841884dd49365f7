// The run draws the caption again only where a plotted row may have covered it.
// Screen and file must be exactly those of drawing it after every row of the bottom
// fifth: rows of the file carry the caption's pixels, and rows that Esc left
// unplotted still show the whole caption over the displayed depth map.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "pc/virtual_pc.h"
#include "screens/hidden/caption.h"
#include "screens/hidden/render_hidden_image.h"
#include "support/program_harness.h"
#include "support/stereo_reference.h"
#include "support/test_bmp.h"
#include "support/veldan_run.h"

namespace veldan::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kWidth = 640;  // mode 2: caption size 4 at row 437, rows 437..468
constexpr int kHeight = 480;
constexpr std::uint8_t kCaptionColor = 100;

// Which pixels of the screen the caption covers, drawn alone on a cleared screen.
std::vector<Bytes> CaptionMask() {
  ProgramHarness drawing;
  drawing.EnterMode(2);
  drawing.program.inputHeaders.info.biHeight = kHeight;
  DrawCaption(drawing.program);
  const VirtualPc& pc = drawing.pc;
  std::vector<Bytes> mask;
  for (int y = 0; y < kHeight; ++y) {
    const auto row = pc.framebuffer.Row(y);
    Bytes m(row, row + kWidth);
    for (auto& p : m) p = p == kCaptionColor;
    mask.push_back(std::move(m));
  }
  return mask;
}

class CaptionRedrawTest : public ProgramTest {
 protected:
  void SetUp() override {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> dot(0, 254);
    // Depth values and dots never take the caption's colour.
    depth = MakeTestBmp(kWidth, kHeight, [](int x, int y) -> std::uint8_t {
      const int dx = x - 320;
      const int dy = y - 240;
      return static_cast<std::uint8_t>(dx * dx + dy * dy < 150 * 150 ? 20 + (x + y) % 40 : 3);
    });
    pattern = MakeTestBmp(100, 100, [&](int, int) -> std::uint8_t {
      const int v = dot(rng);
      return static_cast<std::uint8_t>(v >= kCaptionColor ? v + 1 : v);
    });
    Put("TORUS.BMP", depth);
    Put("PT1.BMP", pattern);
  }

  // Runs H in mode 2 with Esc at poll `escAtPoll` (-1: none); leaves the screen as
  // the palette loop left it and returns the output file.
  std::string Run(int escAtPoll) {
    AppState& state = program.state;
    state.inputName = "TORUS.BMP";
    state.patternName = "PT1.BMP";
    state.outputName = "HIDDEN.BMP";
    state.patternWidth = 100;
    state.repeatScale = 100;
    state.zScale = 1.0;
    state.symmetry = "SYMM";
    state.hideType = "NORMAL";
    presenter.keys = {KeyInput::Ascii('2'), KeyInput::Ascii('x')};
    presenter.escAtPoll.reset();
    if (escAtPoll >= 0) presenter.escAtPoll = escAtPoll;
    presenter.polls = 0;
    RenderHiddenImage(program, state.inputName, state.patternName, state.outputName);
    return ReadFile(dir / "HIDDEN.BMP");
  }

  TestBmp depth;
  TestBmp pattern;
};

TEST_F(CaptionRedrawTest, ScreenAndFileAreThoseOfACaptionDrawnAfterEveryRow) {
  const std::vector<Bytes> mask = CaptionMask();
  HiddenRowSettings settings;
  settings.patternWidth = 100;
  settings.repeatScale = 100;
  // Esc never; after rows 479..475, below the caption; after 479..450, within it
  // (449..437 of the caption stay unplotted); after 479..460.
  for (const int generatedRows : {kHeight, 5, 30, 20}) {
    SCOPED_TRACE(std::to_string(generatedRows) + " rows generated");
    const int escAtPoll = generatedRows == kHeight ? -1 : kHeight + generatedRows;
    const std::string file = Run(escAtPoll);
    ASSERT_EQ(file.size(), 1078u + static_cast<std::size_t>(generatedRows) * kWidth);
    const int stopRow = kHeight - generatedRows;  // the last picture row made
    for (int y = kHeight - 1; y > 0.8 * kHeight; --y) {
      const int r = kHeight - 1 - y;  // file row, bottom first
      const auto& m = mask[static_cast<std::size_t>(y)];
      Bytes want(kWidth);
      if (y >= stopRow) {
        Bytes patternRow = pattern.rows[static_cast<std::size_t>(r % 100)];
        patternRow.resize(2048, 0);
        want = ReferenceHiddenRow(depth.rows[static_cast<std::size_t>(r)], patternRow, settings);
      } else {
        want = depth.rows[static_cast<std::size_t>(r)];  // as the display left it
      }
      for (int x = 0; x < kWidth; ++x) {
        if (m[static_cast<std::size_t>(x)]) want[static_cast<std::size_t>(x)] = kCaptionColor;
      }
      const auto screen = pc.framebuffer.Row(y);
      ASSERT_EQ(Bytes(screen, screen + kWidth), want) << "screen row " << y;
      if (y >= stopRow) {
        const auto at = static_cast<std::ptrdiff_t>(1078 + r * kWidth);
        ASSERT_EQ(Bytes(file.begin() + at, file.begin() + at + kWidth), want) << "file row " << y;
      }
    }
  }
}

}  // namespace
}  // namespace veldan::test
