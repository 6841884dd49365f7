#!/usr/bin/env bash
# Which lines and branches of the readers the fuzz seed corpora reach: builds the
# fuzz targets with clang's source coverage (no sanitizers), runs each target once
# over its corpus in fuzz/corpus, and shows the RLE8 row reader with the count of
# every line and branch, then the summary per file of the core.
#   fuzz-coverage.sh [FUNCTION]   the function shown, ReadRle8Row unless given
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
function=${1:-ReadRle8Row}
build=$top/build-fuzz-coverage
flags="-fprofile-instr-generate -fcoverage-mapping"

cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" \
  -DVELDAN_FUZZ=ON -DVELDAN_SANITIZE=OFF -DVELDAN_TESTS=OFF -DVELDAN_BENCH=OFF >/dev/null
targets=()
for source in "$top"/fuzz/*.cpp; do targets+=("$(basename "$source" .cpp)"); done
cmake --build "$build" --target "${targets[@]/#/fuzz_}" >/dev/null

rm -f "$build"/*.profraw
objects=()
for t in "${targets[@]}"; do
  LLVM_PROFILE_FILE="$build/$t.profraw" "$build/fuzz_$t" -runs=0 "$top/fuzz/corpus/$t" \
    >/dev/null 2>&1
  objects+=(-object "$build/fuzz_$t")
done
llvm-profdata merge -sparse "$build"/*.profraw -o "$build/corpora.profdata"
llvm-cov show -instr-profile="$build/corpora.profdata" "${objects[@]:1}" \
  -name-regex=".*$function.*" -show-branches=count -show-line-counts-or-regions
llvm-cov report -instr-profile="$build/corpora.profdata" "${objects[@]:1}" \
  "$top/src/core/bmp" "$top/src/core/palette" "$top/src/core/file"
