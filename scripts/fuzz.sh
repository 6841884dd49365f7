#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, with the sanitizers) and runs each one for a
# bounded time, side by side. A crash, a sanitizer report or a hang fails the run;
# the input that caused it is kept in build-fuzz/artifacts/.
#   fuzz.sh [SECONDS]   seconds per target, 30 unless given
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
build=$top/build-fuzz
artifacts=$build/artifacts
# Twice the byte file's 64 KiB read-ahead, so that inputs reach past its end.
max_len=131072

cd "$top"
cmake --preset fuzz >/dev/null
targets=()
for source in "$top"/fuzz/*.cpp; do targets+=("$(basename "$source" .cpp)"); done
cmake --build --preset fuzz --target "${targets[@]/#/fuzz_}"
mkdir -p "$artifacts"

# libFuzzer writes the inputs it finds into its first corpus folder: that is a
# fresh one each run, so the seed corpora in fuzz/corpus stay as make_seeds.sh made them.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

pids=()
for t in "${targets[@]}"; do
  mkdir "$work/$t"
  "$build/fuzz_$t" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$artifacts/$t-" "$work/$t" "$top/fuzz/corpus/$t" \
    >"$work/$t.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$t.log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/$t.log")
    printf 'fuzz_%-12s ok   %10s runs  %7s per second\n' "$t" "$runs" "$rate"
  else
    printf 'fuzz_%-12s FAILED, the log ends:\n' "$t"
    tail -n 60 "$work/$t.log"
    failed=1
  fi
done
exit "$failed"
