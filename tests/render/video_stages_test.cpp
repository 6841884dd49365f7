// The stages a video run's frames pass between threads: in order, a stage's fault raised
// where the frames before it end, and a stage stopped early without a hang.
#include "render/video_stages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace veldan::test {
namespace {

TEST(VideoStages, FramesAheadComeInOrderAndTheReadingsFaultAfterThem) {
  int read = 0;
  FramesAhead ahead(
      [&](DepthFrame& frame) {
        if (read == 5) throw std::runtime_error("frame 6 cannot be decoded");
        frame.name = "frame " + std::to_string(read + 1);
        frame.depths.assign(4, static_cast<std::uint8_t>(read++));
        return true;
      },
      2);
  DepthFrame frame;
  for (int n = 0; n < 5; ++n) {
    ASSERT_TRUE(ahead.Next(frame));
    EXPECT_EQ(frame.depths, std::vector<std::uint8_t>(4, static_cast<std::uint8_t>(n)));
    EXPECT_EQ(frame.name, "frame " + std::to_string(n + 1));
  }
  try {
    ahead.Next(frame);
    ADD_FAILURE() << "the fault was not raised";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "frame 6 cannot be decoded");
  }
}

TEST(VideoStages, FramesAheadEndWithTheReading) {
  int read = 0;
  FramesAhead ahead([&](DepthFrame&) { return read++ < 3; }, 2);
  DepthFrame frame;
  int taken = 0;
  while (ahead.Next(frame)) ++taken;
  EXPECT_EQ(taken, 3);
  EXPECT_FALSE(ahead.Next(frame));
}

// A reading that never ends and a work that is slow: stopped with their places full.
TEST(VideoStages, StagesStoppedEarlyEnd) {
  std::atomic<int> read{0};
  {
    FramesAhead ahead(
        [&](DepthFrame& frame) {
          frame.depths.assign(1, 0);
          ++read;
          return true;
        },
        2);
    DepthFrame frame;
    ASSERT_TRUE(ahead.Next(frame));
  }
  EXPECT_LE(read.load(), 4);  // the frame taken, two in their places, one being read
  // Frames not yet worked on are dropped, not waited for.
  std::atomic<int> worked{0};
  {
    FramesBehind<int> behind(
        [&](int&) {
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
          ++worked;
        },
        2);
    for (int n = 0; n < 3; ++n) behind.Add(n);
  }
  EXPECT_LT(worked.load(), 3);
}

TEST(VideoStages, FramesBehindAreWorkedInOrderAndTheirFaultRaised) {
  struct Case {
    int failAt;  // -1: none
    int added;
  };
  for (const Case c : {Case{-1, 6}, Case{2, 6}, Case{5, 6}}) {
    SCOPED_TRACE(c.failAt);
    std::vector<int> worked;
    FramesBehind<int> behind(
        [&](int& n) {
          if (n == c.failAt) throw std::runtime_error("cannot write frame " + std::to_string(n));
          worked.push_back(n);
        },
        2);
    std::string told;
    try {
      for (int n = 0; n < c.added; ++n) behind.Add(n);
      behind.Finish();
    } catch (const std::runtime_error& e) {
      told = e.what();
    }
    const int made = c.failAt < 0 ? c.added : c.failAt;
    std::vector<int> inOrder;
    for (int n = 0; n < made; ++n) inOrder.push_back(n);
    EXPECT_EQ(worked, inOrder);
    EXPECT_EQ(told, c.failAt < 0 ? "" : "cannot write frame " + std::to_string(c.failAt));
  }
}

}  // namespace
}  // namespace veldan::test
