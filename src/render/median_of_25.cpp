#include "render/median_of_25.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "render/vector_steps.h"

namespace veldan {
namespace {

// Batcher's odd-even merge sort of 32 values with the 7 past the 25 taken as larger
// than any (their comparisons fall away), cut to the comparisons that place 12 needs:
// 113 pairs (a, b) that leave the smaller at a.
constexpr std::array<std::array<std::uint8_t, 2>, 113> kPairs = {
    {{0, 1},   {2, 3},   {0, 2},   {1, 3},   {1, 2},   {4, 5},   {6, 7},   {4, 6},   {5, 7},
     {5, 6},   {0, 4},   {2, 6},   {2, 4},   {1, 5},   {3, 7},   {3, 5},   {1, 2},   {3, 4},
     {5, 6},   {8, 9},   {10, 11}, {8, 10},  {9, 11},  {9, 10},  {12, 13}, {14, 15}, {12, 14},
     {13, 15}, {13, 14}, {8, 12},  {10, 14}, {10, 12}, {9, 13},  {11, 15}, {11, 13}, {9, 10},
     {11, 12}, {13, 14}, {0, 8},   {4, 12},  {4, 8},   {2, 10},  {6, 14},  {6, 10},  {2, 4},
     {6, 8},   {10, 12}, {1, 9},   {5, 13},  {5, 9},   {3, 11},  {7, 15},  {7, 11},  {3, 5},
     {7, 9},   {11, 13}, {1, 2},   {3, 4},   {5, 6},   {7, 8},   {9, 10},  {11, 12}, {13, 14},
     {16, 17}, {18, 19}, {16, 18}, {17, 19}, {17, 18}, {20, 21}, {22, 23}, {20, 22}, {21, 23},
     {21, 22}, {16, 20}, {18, 22}, {18, 20}, {17, 21}, {19, 23}, {19, 21}, {17, 18}, {19, 20},
     {21, 22}, {16, 24}, {20, 24}, {18, 20}, {22, 24}, {19, 21}, {17, 18}, {19, 20}, {21, 22},
     {23, 24}, {0, 16},  {8, 24},  {8, 16},  {4, 20},  {12, 20}, {12, 16}, {2, 18},  {10, 18},
     {6, 22},  {6, 10},  {10, 12}, {1, 17},  {9, 17},  {5, 21},  {13, 21}, {13, 17}, {3, 19},
     {11, 19}, {7, 23},  {7, 11},  {11, 13}, {11, 12}}};

[[gnu::always_inline]] inline void Order(float* __restrict a, float* __restrict b, int n) {
  for (int i = 0; i < n; ++i) {
    const float x = a[i];
    const float y = b[i];
    a[i] = y < x ? y : x;
    b[i] = y < x ? x : y;
  }
}

}  // namespace

VELDAN_VECTOR_CLONES void Median25(float* values, int stride, int n) {
  for (const auto& [a, b] : kPairs) {
    Order(values + static_cast<std::ptrdiff_t>(a) * stride,
          values + static_cast<std::ptrdiff_t>(b) * stride, n);
  }
}

}  // namespace veldan
