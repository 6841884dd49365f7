#pragma once
// The presenter of the in-process tests. Keys come from a list; when the list runs
// out it reports Ctrl-Break, as the headless presenter does, so a test that reads
// one key too many ends with exit 255. It keeps what was shown at every key wait
// and notes the speaker's calls, so tests can look back at both.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/key_input.h"
#include "pc/presenter.h"
#include "pc/virtual_pc.h"

namespace veldan::test {

// A key of the list. A key with a poll mark N is seen by the N+1-th check for a
// waiting key after the previous key was taken (as "{poll N}" in a key script);
// a key without one only by a blocking read, unless `keysSeenByPolls` is set.
struct TestKey {
  // Not explicit: a plain KeyInput goes into the list as it is.
  TestKey(KeyInput input, std::optional<std::uint32_t> mark = std::nullopt)
      : key(input), pollMark(mark) {}
  KeyInput key;
  std::optional<std::uint32_t> pollMark;
};

// The graphics screen as it was when the program waited for a key.
struct Snapshot {
  bool graphics = false;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // top row first
  std::uint8_t At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

class TestPresenter : public Presenter {
 public:
  explicit TestPresenter(const VirtualPc& pc) : pc_(pc) {}

  KeyInput WaitKey() override;
  bool KeyWaiting() override;
  void Tone(int hz) override { sounds.push_back("tone " + std::to_string(hz)); }
  void Silence() override { sounds.push_back("silence"); }
  void Wait(int ms) override { sounds.push_back("wait " + std::to_string(ms)); }
  void ModeChanged() override { ++modeChanges; }
  void Finish(int exitCode) override { finishedWith = exitCode; }
  bool KeepsLastScreen() const override { return false; }

  // Each character one key; a line feed is the Enter key.
  void Type(std::string_view text);
  // The keys of a key script, read as the headless presenter reads them.
  void Script(std::string_view script);

  std::deque<TestKey> keys;
  bool keysSeenByPolls = false;  // every key of the list is seen by a check
  std::optional<int> escAtPoll;  // the check (from 1, counted in `polls`) that finds Esc
  int polls = 0;                 // checks for a waiting key so far
  bool keepGraphicsScreens = false;
  bool logKeys = false;             // also note each key wait among the sounds, to see their order
  std::function<void()> atKeyWait;  // called at each key wait, to look at the PC then

  std::vector<std::string> textScreens;   // the text screen at each key wait
  std::vector<Snapshot> graphicsScreens;  // with keepGraphicsScreens: the graphics screen
  std::vector<std::string> sounds;        // the speaker's calls in order
  int keyWaits = 0;
  int modeChanges = 0;
  std::optional<int> finishedWith;

 private:
  const VirtualPc& pc_;
  std::uint32_t checksSinceTaken_ = 0;
};

}  // namespace veldan::test
