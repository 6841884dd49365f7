#pragma once
// What lets the compiler run a loop over pixels in vector steps: choices without
// branches (a choice of loads or stores leaves a branch in the loop and stops the
// vectoriser), and the hottest loops compiled twice on x86-64 with GCC, for AVX2
// where the processor has it and for any processor.
#include <bit>
#include <cstdint>

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define VELDAN_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VELDAN_VECTOR_CLONES
#endif

namespace veldan {

// All ones where c holds, none where not.
inline std::int32_t Mask(bool c) {
  return -static_cast<std::int32_t>(c);
}

// a where mask m is all ones, b where it is none.
inline std::int32_t Pick(std::int32_t m, std::int32_t a, std::int32_t b) {
  return (m & a) | (~m & b);
}
inline float Pick(std::int32_t m, float a, float b) {
  return std::bit_cast<float>(
      Pick(m, std::bit_cast<std::int32_t>(a), std::bit_cast<std::int32_t>(b)));
}

}  // namespace veldan
