/*
 * Feeds listed keys to the program under test and records what it showed. Type and Script append
 * to one list, KeyWaiting decides when its front key may be seen, and WaitKey takes it and
 * restarts the count of checks.
 */
#include "support/test_presenter.h"

#include <gtest/gtest.h>

#include "platform/headless/key_script.h"

namespace veldan::test {

KeyInput TestPresenter::WaitKey() {
  ++keyWaits;
  if (logKeys) sounds.push_back("key");
  if (atKeyWait) atKeyWait();
  // Screens are kept before the list is looked at, so the last one is recorded even when the
  // answer is Ctrl-Break.
  textScreens.push_back(pc_.text.ToString());
  if (keepGraphicsScreens) {
    const auto pixels = pc_.framebuffer.Pixels();
    graphicsScreens.push_back(Snapshot{pc_.graphicsMode,
                                       pc_.framebuffer.Width(),
                                       pc_.framebuffer.Height(),
                                       {pixels.begin(), pixels.end()}});
  }
  if (keys.empty()) return KeyInput::Break();
  checksSinceTaken_ = 0;
  const KeyInput key = keys.front().key;
  keys.pop_front();
  return key;
}

bool TestPresenter::KeyWaiting() {
  ++polls;
  if (escAtPoll && polls == *escAtPoll) {
    // Put in front, Esc is also what the next WaitKey returns, ahead of the listed keys.
    keys.push_front(KeyInput::Ascii(27));
    return true;
  }
  if (keys.empty()) return false;
  ++checksSinceTaken_;
  std::optional<std::uint32_t> mark = keys.front().pollMark;
  if (!mark && keysSeenByPolls) mark = 0;
  // With mark 2, checks one and two say no and the third says yes, since 3 > 2.
  return mark.has_value() && checksSinceTaken_ > *mark;
}

void TestPresenter::Type(std::string_view text) {
  for (char c : text)
    keys.push_back(KeyInput::Ascii(c == '\n' ? 13 : static_cast<std::uint8_t>(c)));
}

void TestPresenter::Script(std::string_view script) {
  std::vector<std::string> problems;
  for (const ScriptKey& k : ParseKeyScript(script, &problems)) keys.push_back({k.key, k.pollMark});
  for (const std::string& problem : problems) ADD_FAILURE() << "key script: " << problem;
}

}  // namespace veldan::test
