#pragma once
// The one random generator of the program, seeded once at start-up.
#include <cstdint>

namespace veldan {

class Random {
 public:
  void Seed(std::uint32_t seed) { state_ = seed; }
  // A uniform whole number 0..n-1 (0 when n is 0).
  std::uint32_t Next(std::uint32_t n) {
    state_ = state_ * 134775813u + 1u;  // full-period 32-bit LCG
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(state_) * n) >> 32);
  }

 private:
  std::uint32_t state_ = 0;
};

}  // namespace veldan
