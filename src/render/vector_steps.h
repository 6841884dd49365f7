#pragma once
// What lets the compiler run a loop over pixels in vector steps: choices without
// branches (a choice of loads or stores leaves a branch in the loop and stops the
// vectoriser), and the hottest loops compiled twice on x86-64 with GCC, for AVX2
// where the processor has it and for any processor; the wide clones a third time, for
// AVX-512 (twice the registers and the width: the reveal's search took a fifth less
// time).
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define VELDAN_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#define VELDAN_WIDE_VECTOR_CLONES \
  __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define VELDAN_VECTOR_CLONES
#define VELDAN_WIDE_VECTOR_CLONES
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
// (Bits copied, not std::bit_cast: the browser build's library has none.)
inline float Pick(std::int32_t m, float a, float b) {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::memcpy(&x, &a, sizeof x);
  std::memcpy(&y, &b, sizeof y);
  const std::int32_t picked = Pick(m, x, y);
  float out = 0;
  std::memcpy(&out, &picked, sizeof out);
  return out;
}

}  // namespace veldan
