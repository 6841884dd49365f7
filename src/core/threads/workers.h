#pragma once
// How many threads compute a picture: the one rule of the program, the renderer and
// reveal.
#include <cstdint>

namespace veldan {

// A thread pays for its start, its wake-ups and its share of the caches once it has
// this many pixels to compute (measured on a 15-core machine: see the README).
inline constexpr std::int64_t kPixelsPerThread = 1 << 20;

// The cores this process may run on (taskset and cpusets narrow them, not the
// machine's count); 1 where there are no threads (the browser build).
int UsableCores();

// Threads that compute a picture of `pixels` pixels, the caller's among them: the
// usable cores, but no more than one per kPixelsPerThread pixels, and at least one.
int ComputeThreads(std::int64_t pixels);

}  // namespace veldan
