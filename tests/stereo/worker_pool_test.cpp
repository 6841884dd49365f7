// The one pool: with a finish, every block is made from the inputs its fill wrote and
// finished once, in order, whatever the threads and slots; the first throw of a
// Make, of the finish or of a fill ends the run, is raised on the caller's thread,
// and leaves no thread on what the caller frees next.
#include "core/threads/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace veldan {
namespace {

// Each slot holds a block's input and its output: the input squared, after some work
// of varying length, so that blocks are made out of order on several threads.
struct Slots {
  explicit Slots(std::size_t count) : input(count), output(count) {}
  std::vector<std::int64_t> input, output;
};

class Squares : public BlockWork {
 public:
  Squares(Slots& slots, std::int64_t throwAt) : slots_(slots), throwAt_(throwAt) {}
  void Make(std::int64_t sequence, std::size_t slot) override {
    if (sequence == throwAt_) throw std::runtime_error("make " + std::to_string(sequence));
    volatile std::int64_t spin = 0;
    for (std::int64_t i = 0; i < (sequence * 7919) % 3000; ++i) spin = spin + i;
    slots_.output[slot] = slots_.input[slot] * slots_.input[slot];
  }

 private:
  Slots& slots_;
  const std::int64_t throwAt_;
};

TEST(WorkerPool, EveryBlockIsMadeFromItsInputsAndFinishedOnceInOrder) {
  struct Case {
    int threads, slots;
    std::int64_t blocks;
  };
  const Case cases[] = {{1, 1, 25}, {1, 4, 9},    {2, 1, 30}, {2, 6, 100},
                        {4, 10, 3}, {8, 18, 500}, {3, 5, 0},  {16, 2, 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.threads << " threads, " << c.slots << " slots, " << c.blocks << " blocks");
    Slots slots(static_cast<std::size_t>(c.slots));
    int made = 0;
    std::vector<std::int64_t> finished;
    {
      WorkerPool pool(
          c.threads, c.slots,
          [&] {
            ++made;
            return std::make_unique<Squares>(slots, -1);
          },
          [&](std::int64_t sequence, std::size_t slot) {
            EXPECT_EQ(slots.output[slot], (sequence + 3) * (sequence + 3)) << sequence;
            finished.push_back(sequence);
          });
      EXPECT_EQ(made, c.threads);  // one BlockWork a thread, made on this one
      pool.Run(c.blocks, [&](std::int64_t sequence, std::size_t slot) {
        slots.input[slot] = sequence + 3;
        slots.output[slot] = -1;
      });
    }
    ASSERT_EQ(finished.size(), static_cast<std::size_t>(c.blocks));
    for (std::size_t i = 0; i < finished.size(); ++i) {
      ASSERT_EQ(finished[i], static_cast<std::int64_t>(i));
    }
  }
}

TEST(WorkerPool, TheFirstThrowEndsTheRunAndIsRaisedHere) {
  enum class Where { kMake, kFinish, kFill };
  struct Case {
    const char* what;
    Where where;
    int threads;
  };
  const Case cases[] = {{"a make, one thread", Where::kMake, 1},
                        {"a make, six threads", Where::kMake, 6},
                        {"the finish, one thread", Where::kFinish, 1},
                        {"the finish, six threads", Where::kFinish, 6},
                        {"a fill, six threads", Where::kFill, 6}};
  constexpr std::int64_t kThrowAt = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int round = 0; round < 10; ++round) {
      // Freed right after the pool: a thread still on them would be seen by the sanitizer.
      auto slots = std::make_unique<Slots>(14);
      std::vector<std::int64_t> finished;
      std::string raised;
      try {
        WorkerPool pool(
            c.threads, 14,
            [&] {
              return std::make_unique<Squares>(*slots, c.where == Where::kMake ? kThrowAt : -1);
            },
            [&](std::int64_t sequence, std::size_t) {
              if (c.where == Where::kFinish && sequence == kThrowAt) {
                throw std::runtime_error("finish " + std::to_string(sequence));
              }
              finished.push_back(sequence);
            });
        pool.Run(200, [&](std::int64_t sequence, std::size_t slot) {
          if (c.where == Where::kFill && sequence == kThrowAt) {
            throw std::runtime_error("fill " + std::to_string(sequence));
          }
          slots->input[slot] = sequence;
        });
      } catch (const std::runtime_error& e) {
        raised = e.what();
      }
      slots.reset();
      const char* names[] = {"make 40", "finish 40", "fill 40"};
      EXPECT_EQ(raised, names[static_cast<int>(c.where)]);
      // Blocks after the one that threw are never finished; those before it may be.
      ASSERT_LE(finished.size(), static_cast<std::size_t>(kThrowAt));
      for (std::size_t i = 0; i < finished.size(); ++i) {
        ASSERT_EQ(finished[i], static_cast<std::int64_t>(i));
      }
      if (c.where != Where::kFill) {
        EXPECT_EQ(finished.size(), static_cast<std::size_t>(kThrowAt));
      }
    }
  }
}

}  // namespace
}  // namespace veldan
