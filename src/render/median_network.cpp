#include "render/median_network.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <utility>

#include "render/vector_steps.h"

namespace veldan {
namespace {

using Pair = std::pair<int, int>;

// Batcher's odd-even merge of places lo..hi (both included) r apart.
void Merge(int lo, int hi, int r, std::vector<Pair>& out) {
  const int step = 2 * r;
  if (step < hi - lo) {
    Merge(lo, hi, step, out);
    Merge(lo + r, hi, step, out);
    for (int i = lo + r; i < hi - r; i += step) out.emplace_back(i, i + r);
  } else {
    out.emplace_back(lo, lo + r);
  }
}

// Batcher's odd-even merge sort of places lo..hi (both included).
void Sort(int lo, int hi, std::vector<Pair>& out) {
  if (hi - lo < 1) return;
  const int mid = lo + (hi - lo) / 2;
  Sort(lo, mid, out);
  Sort(mid + 1, hi, out);
  Merge(lo, hi, 1, out);
}

[[gnu::always_inline]] inline void Order(float* __restrict a, float* __restrict b, int n) {
  for (int i = 0; i < n; ++i) {
    const float x = a[i];
    const float y = b[i];
    a[i] = y < x ? y : x;
    b[i] = y < x ? x : y;
  }
}

VELDAN_VECTOR_CLONES void OrderAll(const std::array<std::uint8_t, 2>* pairs, std::size_t count,
                                   float* values, int stride, int n) {
  for (std::size_t k = 0; k < count; ++k) {
    Order(values + static_cast<std::ptrdiff_t>(pairs[k][0]) * stride,
          values + static_cast<std::ptrdiff_t>(pairs[k][1]) * stride, n);
  }
}

}  // namespace

// The sort of the next power of two, the places past n taken as larger than any
// value (a comparison with one of them leaves the other where it is, or moves it
// down: no comparison, a new name), then only the comparisons that place n / 2 needs.
MedianNetwork::MedianNetwork(int n) {
  if (n < 1 || n > kMaxValues) throw std::invalid_argument("MedianNetwork: 1..64 values");
  int size = 1;
  while (size < n) size *= 2;
  std::vector<Pair> sort;
  Sort(0, size - 1, sort);
  std::vector<int> slot(static_cast<std::size_t>(size));  // where each place's value is kept
  std::vector<bool> larger(static_cast<std::size_t>(size));
  for (int i = 0; i < size; ++i) {
    slot[static_cast<std::size_t>(i)] = i;
    larger[static_cast<std::size_t>(i)] = i >= n;
  }
  std::vector<Pair> kept;
  for (const auto& [a, b] : sort) {
    const auto ua = static_cast<std::size_t>(a);
    const auto ub = static_cast<std::size_t>(b);
    if (larger[ub]) continue;
    if (larger[ua]) {
      std::swap(slot[ua], slot[ub]);
      larger[ua] = false;
      larger[ub] = true;
      continue;
    }
    kept.emplace_back(slot[ua], slot[ub]);
  }
  median_ = slot[static_cast<std::size_t>(n / 2)];
  // Backwards from the median's slot: a comparison counts when either of its slots
  // does later on.
  std::vector<bool> needed(static_cast<std::size_t>(size));
  needed[static_cast<std::size_t>(median_)] = true;
  for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
    const auto ua = static_cast<std::size_t>(it->first);
    const auto ub = static_cast<std::size_t>(it->second);
    if (!needed[ua] && !needed[ub]) continue;
    needed[ua] = needed[ub] = true;
    pairs_.push_back({static_cast<std::uint8_t>(it->first), static_cast<std::uint8_t>(it->second)});
  }
  std::reverse(pairs_.begin(), pairs_.end());
}

void MedianNetwork::Apply(float* values, int stride, int count) const {
  OrderAll(pairs_.data(), pairs_.size(), values, stride, count);
}

}  // namespace veldan
