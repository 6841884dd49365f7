// The window presenter under SDL's dummy video: keys from injected events, the
// screen shown at the right moments, Ctrl-Break, waits and the speaker.
#include "platform/window/window_presenter.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

#include "pc/break_signal.h"
#include "pc/program_exit.h"
#include "window/expected_pictures.h"

namespace veldan {
namespace {

// Drives a real presenter through SDL's event queue and checks the keys it returns, the pixels in
// its renderer, its waits and the samples of its speaker. Nothing here starts SDL, so the tests
// make a presenter first and push events afterwards. They draw into pc_, then call WaitKey,
// KeyWaiting or ModeChanged, which is when the presenter reads events and shows the screen.
class WindowPresenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL picks its drivers when it starts, so these must be set before a presenter is made.
    // Setting them for each test also undoes the drivers that single tests put in their place.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The break signal lives outside the fixture and would outlast a test. One left raised would
    // end the next test's first WaitKey with a break.
    TakeBreakSignal();
  }
  void TearDown() override { TakeBreakSignal(); }

  static void PushKeyDown(SDL_Keycode sym, std::uint16_t mod = KMOD_NONE) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = sym;
    event.key.keysym.mod = mod;
    // SDL returns 1 when the event was queued; 0 would mean that a filter dropped it, and a
    // negative number an error.
    ASSERT_EQ(SDL_PushEvent(&event), 1);
  }
  static void PushText(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // The event holds its text in a fixed array, so the copy is bounded and ends with a zero;
    // longer text would be cut.
    SDL_strlcpy(event.text.text, text, sizeof event.text.text);
    ASSERT_EQ(SDL_PushEvent(&event), 1);
  }
  static void PushType(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
  }

  // What the presenter's window shows now.
  static std::vector<std::uint32_t> Shown(int& width, int& height) {
    SDL_Window* window = nullptr;
    // The window is looked up by trying ids from 1 upwards, and the first one that exists is
    // taken, so only one window should be open at a time.
    for (Uint32 id = 1; id < 1000 && window == nullptr; ++id) window = SDL_GetWindowFromID(id);
    SDL_Renderer* renderer = window != nullptr ? SDL_GetRenderer(window) : nullptr;
    width = height = 0;
    // Without a window or renderer the size stays 0 by 0, so callers must check the size before
    // they index the result.
    if (renderer == nullptr) return {};
    SDL_GetRendererOutputSize(renderer, &width, &height);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    // The last argument is the length of a row in bytes, four for each pixel: 2560 for a width of
    // 640.
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4);
    // The expected colours are all opaque, so alpha is forced to 0xFF and only the colour itself
    // is compared.
    for (std::uint32_t& p : pixels) p |= 0xFF000000u;
    return pixels;
  }

  // Presenters are locals of the test bodies, so they are destroyed before the PC whose screens
  // they show.
  VirtualPc pc_;
};

TEST_F(WindowPresenterTest, NoDisplayEndsTheProgramWithAClearMessage) {
  setenv("SDL_VIDEODRIVER", "no-such-display", 1);
  try {
    auto presenter = MakeWindowPresenter(pc_);
    FAIL() << "a window opened without a display";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 1);
    EXPECT_NE(exit.message.find("cannot open a window"), std::string::npos) << exit.message;
  }
  // SDL is left closed: a later presenter starts afresh.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  auto presenter = MakeWindowPresenter(pc_);
  PushKeyDown(SDLK_ESCAPE);
  EXPECT_EQ(presenter->WaitKey(), KeyInput::Ascii(27));
}

TEST_F(WindowPresenterTest, KeysComeInEventOrderAsPcCodes) {
  auto presenter = MakeWindowPresenter(pc_);
  PushKeyDown(SDLK_a);
  PushText("a");
  PushKeyDown(SDLK_c, KMOD_LCTRL);
  PushKeyDown(SDLK_F1);
  PushKeyDown(SDLK_DELETE);
  PushKeyDown(SDLK_x, KMOD_LALT);
  PushText("x");
  PushKeyDown(SDLK_RETURN);
  const std::vector<KeyInput> expected = {
      KeyInput::Ascii('a'),     KeyInput::Ascii(3),       KeyInput::Extended(0x3B),
      KeyInput::Extended(0x53), KeyInput::Extended(0x2D), KeyInput::Ascii(13),
  };
  for (const KeyInput& want : expected) EXPECT_EQ(presenter->WaitKey(), want);
  SDL_Delay(5);
  // Eight events make six keys. The text sent after Alt+X must not turn up late as a seventh.
  EXPECT_FALSE(presenter->KeyWaiting());
}

TEST_F(WindowPresenterTest, ClosingTheWindowOrCtrlPauseIsCtrlBreak) {
  struct Case {
    const char* name;
    void (*push)();
  };
  // The push helpers are static, so these lambdas capture nothing and convert to plain function
  // pointers.
  const Case cases[] = {
      {"window closed", [] { PushType(SDL_QUIT); }},
      {"Ctrl+Pause", [] { PushKeyDown(SDLK_PAUSE, KMOD_LCTRL); }},
  };
  for (const Case& c : cases) {
    auto presenter = MakeWindowPresenter(pc_);
    c.push();
    SDL_Delay(5);
    // The order of the three checks matters. KeyWaiting reads the event and raises the signal,
    // TakeBreakSignal then consumes it, and WaitKey must still return the break, which by now can
    // only come from the stored keys.
    EXPECT_TRUE(presenter->KeyWaiting()) << c.name;
    EXPECT_TRUE(TakeBreakSignal()) << c.name << ": the console must notice it at its next write";
    EXPECT_TRUE(presenter->WaitKey().isBreak) << c.name;
    presenter->Finish(255);
  }
}

TEST_F(WindowPresenterTest, ABreakSignalEndsAWaitForAKey) {
  auto presenter = MakeWindowPresenter(pc_);
  // No event is queued, so without the signal WaitKey would have nothing to return.
  RaiseBreakSignal();  // SIGINT arriving while the program waits
  EXPECT_TRUE(presenter->WaitKey().isBreak);
}

TEST_F(WindowPresenterTest, ShowsTextAndGraphicsWhenTheProgramWaitsAndWhileItDraws) {
  auto presenter = MakeWindowPresenter(pc_);
  pc_.text.Clear();
  pc_.text.SetForeground(14);
  pc_.text.Write("VELDAN 1.9\r\n");
  pc_.text.SetForeground(11);
  pc_.text.Write("(H)ide");
  // Queued beforehand so that WaitKey can return; the text screen must have been shown by the time
  // it does.
  PushKeyDown(SDLK_q);
  PushText("q");
  ASSERT_EQ(presenter->WaitKey(), KeyInput::Ascii('q'));
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> shown = Shown(width, height);
  ASSERT_EQ(width, 640);
  ASSERT_EQ(height, 400);
  int wrong = 0;
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 640; ++x) {
      // Each comparison adds 0 or 1, so one check reports the number of wrong pixels. The cursor
      // is expected to be lit during a key wait.
      wrong += shown[static_cast<std::size_t>(y) * 640 + x] !=
               test::ExpectedTextPixel(pc_.text, x, y, true);
    }
  }
  EXPECT_EQ(wrong, 0) << "text screen";

  std::array<Rgb6, 256> palette{};
  for (int i = 0; i < 256; ++i) {
    // Components have six bits, and 255 / 4 is 63, the largest. The first two differ as a pair for
    // each of the 256 entries, so a wrong index shows as a wrong colour.
    palette[i] = Rgb6{static_cast<std::uint8_t>(i / 4), static_cast<std::uint8_t>(i % 64), 20};
  }
  pc_.framebuffer.SetMode(320, 200, palette);
  pc_.graphicsMode = true;
  presenter->ModeChanged();
  for (int pass = 0; pass < 2; ++pass) {
    // The second pass draws again without a key wait: the repaint clock shows it.
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x)
        pc_.framebuffer.Row(y)[x] = static_cast<std::uint8_t>(x + y * pass);
    }
    pc_.framebuffer.MarkChanged();
    // The pause lets the repaint clock run on; KeyWaiting is then called for its repaint, not for
    // its answer.
    SDL_Delay(20);
    presenter->KeyWaiting();
    shown = Shown(width, height);
    ASSERT_GT(width, 0);
    ASSERT_EQ(width, 640) << "the window keeps its size";
    ASSERT_EQ(height, 400) << "the window keeps its size";
    const int scale = 2;
    wrong = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        wrong += shown[static_cast<std::size_t>(y) * width + x] !=
                 test::ExpectedFramePixel(pc_.framebuffer, x, y, scale);
      }
    }
    EXPECT_EQ(wrong, 0) << "graphics, pass " << pass;
  }

  pc_.graphicsMode = false;
  presenter->ModeChanged();
  shown = Shown(width, height);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 400);
  presenter->Finish(0);
}

TEST_F(WindowPresenterTest, WaitTakesItsTimeAndKeepsKeysPressedMeanwhile) {
  auto presenter = MakeWindowPresenter(pc_);
  PushKeyDown(SDLK_ESCAPE);
  const auto start = std::chrono::steady_clock::now();
  presenter->Wait(60);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  // The lower bound is exact, while the upper one leaves room for a busy machine.
  EXPECT_GE(elapsed, std::chrono::milliseconds(60));
  EXPECT_LT(elapsed, std::chrono::milliseconds(1000));
  SDL_Delay(5);
  EXPECT_TRUE(presenter->KeyWaiting());
  EXPECT_EQ(presenter->WaitKey(), KeyInput::Ascii(27));
}

TEST_F(WindowPresenterTest, AFullKeyBufferDropsFurtherKeys) {
  auto presenter = MakeWindowPresenter(pc_);
  // Tab gives its key without a text event. Since 32 of the 40 must come out, the rest have to be
  // read and dropped while the buffer is full; left in SDL's queue, they would fill the places
  // freed by WaitKey.
  for (int i = 0; i < 40; ++i) PushKeyDown(SDLK_TAB);
  int taken = 0;
  SDL_Delay(5);
  while (presenter->KeyWaiting()) {
    EXPECT_EQ(presenter->WaitKey(), KeyInput::Ascii(9));
    ++taken;
    SDL_Delay(5);
  }
  EXPECT_EQ(taken, 32);
}

TEST_F(WindowPresenterTest, ToneIsASquareWaveUntilSilenced) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("veldan-tone-" + std::to_string(getpid()) + ".raw");
  // The disk driver writes the samples to the named file instead of playing them. The process id
  // in the name keeps parallel runs apart.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  {
    // The inner block destroys the presenter before the file is read.
    auto presenter = MakeWindowPresenter(pc_);
    presenter->Tone(1000);
    presenter->Wait(200);
    presenter->Silence();
    presenter->Wait(200);
    presenter->Finish(0);
  }
  unsetenv("SDL_DISKAUDIOFILE");
  std::ifstream in(file, std::ios::binary);
  std::vector<std::int16_t> samples;
  std::int16_t s = 0;
  while (in.read(reinterpret_cast<char*>(&s), sizeof s)) samples.push_back(s);
  std::filesystem::remove(file);

  std::size_t first = 0;
  while (first < samples.size() && samples[first] == 0) ++first;
  std::size_t last = samples.size();
  while (last > first && samples[last - 1] == 0) --last;
  ASSERT_LT(first, last) << "no tone in " << samples.size() << " samples";
  // 150 ms are 6615 samples, against 8820 for the full 200 ms, which leaves slack for starting and
  // stopping.
  EXPECT_GE(last - first, 44100u * 150 / 1000) << "the tone lasts while the program waits";
  EXPECT_GE(samples.size() - last, 44100u * 50 / 1000) << "silence after Silence()";
  // Half periods of 1000 Hz at 44100 samples a second are 22 or 23 samples long.
  std::vector<std::size_t> runs;
  std::size_t run = 1;
  for (std::size_t i = first + 1; i < last; ++i) {
    ASSERT_NE(samples[i], 0) << "a gap in the tone at sample " << i - first;
    // A change of sign ends a half period. The last run is never stored, because nothing follows
    // to end it, so a tone cut off midway does no harm.
    if ((samples[i] > 0) == (samples[i - 1] > 0)) {
      ++run;
    } else {
      runs.push_back(run);
      run = 1;
    }
  }
  ASSERT_GT(runs.size(), 100u);
  // Starts at 1, leaving the first half period unjudged. 44100 / 2000 is 22.05, so most runs are
  // 22 long and an occasional 23 makes up the fraction.
  for (std::size_t i = 1; i < runs.size(); ++i) {
    EXPECT_TRUE(runs[i] == 22 || runs[i] == 23) << "half period " << i << " is " << runs[i];
  }
}

}  // namespace
}  // namespace veldan
