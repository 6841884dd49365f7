/*
 * Bounds a picture's thread count by both its size and the cores open to this process.
 */
#include "core/threads/workers.h"

#include <algorithm>
#include <thread>

#ifndef __EMSCRIPTEN__
#include <sched.h>
#endif

namespace veldan {

int UsableCores() {
#ifdef __EMSCRIPTEN__
  return 1;  // the browser build has no threads
#else
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (::sched_getaffinity(0, sizeof cores, &cores) != 0) {
    // hardware_concurrency may return 0 when the count is unknown.
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  }
  return std::max(1, CPU_COUNT(&cores));
#endif
}

int ComputeThreads(std::int64_t pixels) {
  // Rounds down: 1920x1080 is 2073600 pixels, under 2 << 20, so one thread.
  const std::int64_t byPixels = std::max<std::int64_t>(1, pixels / kPixelsPerThread);
  return static_cast<int>(std::min<std::int64_t>(UsableCores(), byPixels));
}

}  // namespace veldan
