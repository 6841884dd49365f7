// The speaker's square wave.
#include "platform/window/window_speaker.h"

#include <gtest/gtest.h>

namespace veldan {
namespace {

TEST(WindowSpeaker, OneSecondHoldsTwoHalfPeriodsPerHertz) {
  for (int hz : {1000, 440, 37, 15000}) {
    int changes = 0;
    for (std::uint64_t n = 1; n < kSpeakerRate; ++n) {
      changes += (SquareSample(n, hz) > 0) != (SquareSample(n - 1, hz) > 0);
    }
    // A second holds 2 * hz half periods, so 2 * hz - 1 boundaries lie inside it: 1999 at 1000 Hz.
    EXPECT_EQ(changes, 2 * hz - 1) << hz << " Hz";
    EXPECT_GT(SquareSample(0, hz), 0) << "starts high";
  }
  EXPECT_EQ(SquareSample(5, 0), 0);
}

TEST(WindowSpeaker, NoDeviceIsHarmless) {
  // Set before the speaker is constructed, since SDL picks its driver when audio is initialised.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  WindowSpeaker speaker;
  EXPECT_FALSE(speaker.HasDevice());
  speaker.Start(1000);
  speaker.Feed();
  // Sounding follows Start and Stop, even with no device to play on.
  EXPECT_TRUE(speaker.Sounding());
  speaker.Stop();
  EXPECT_FALSE(speaker.Sounding());
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace veldan
