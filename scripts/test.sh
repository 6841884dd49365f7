#!/usr/bin/env bash
# Builds veldan with warnings as errors and runs every test; then runs every test
# again in the sanitizer build (clang, AddressSanitizer and UndefinedBehaviorSanitizer)
# and each fuzz target for a bounded time.
#   VELDAN_FUZZ_SECONDS=N   seconds per fuzz target (60 unless given; 0 skips fuzzing)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

"$top/scripts/install-deps.sh" --test
cmake -S "$top" -B "$top/build-test" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELDAN_WERROR=ON
cmake --build "$top/build-test" -j "$jobs"
# The tests run on an X server of their own (Xvfb), whether or not this session has a
# display, so that a window test meets the same display everywhere; tests that start the
# program in a window start further servers of their own.
own_display=(xvfb-run -a -s "-screen 0 1280x1024x24")
"${own_display[@]}" ctest --test-dir "$top/build-test" --output-on-failure -j "$jobs"

# The browser build, and its tests in Debian's chromium (playwright-core and axe-core
# from npm, the versions the lockfile names; they download no browser).
"$top/scripts/install-deps.sh" --web-test
"$top/scripts/web.sh" --build-only
(cd "$top/tests/web" && npm ci --no-audit --no-fund &&
  VELDAN_NATIVE_BIN="$top/build-test" node --test)

# The same tests under the sanitizers. Any report ends the process that makes it, so a
# fault fails its test. The leak check's suppressions name the one leak that is not ours
# (tests/sanitizers/lsan.supp).
cd "$top"
cmake --preset asan
cmake --build --preset asan -j "$jobs"
sanitizers=(
  ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:strict_init_order=1
  LSAN_OPTIONS=suppressions=$top/tests/sanitizers/lsan.supp:print_suppressions=0
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
)
env "${sanitizers[@]}" "${own_display[@]}" ctest --test-dir "$top/build-asan" --output-on-failure \
  -j "$jobs"

# The worker pool under ThreadSanitizer: the hidden image's rows made ahead, the
# renderer's rows and reveal's bands. A report ends the program with an error, so
# its test fails.
cmake --preset tsan
cmake --build --preset tsan -j "$jobs" --target veldan veldan-init veldan-render \
  veldan_e2e_tests veldan_stereo_tests veldan_render_tests
TSAN_OPTIONS=halt_on_error=1 "$top/build-tsan/veldan_e2e_tests" --gtest_filter='HiddenImageTest.*'
TSAN_OPTIONS=halt_on_error=1 "$top/build-tsan/veldan_stereo_tests" \
  --gtest_filter='HiddenRowPool.*:WorkerPool.*' --gtest_repeat=3
TSAN_OPTIONS=halt_on_error=1 "$top/build-tsan/veldan_render_tests" --gtest_filter='RenderThreads.*:RevealSearch.*'

fuzz_seconds=${VELDAN_FUZZ_SECONDS:-60}
if [[ "$fuzz_seconds" -gt 0 ]]; then
  "$top/scripts/fuzz.sh" "$fuzz_seconds"
fi
