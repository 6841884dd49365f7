#!/usr/bin/env bash
# End-to-end benchmark: a 1280x1024 hidden image made by a whole headless run of the
# program, against the floor (read the depth map, touch every pixel, write a BMP).
#
#   bench/e2e.sh [BUILD_DIR] [PAIRS]      defaults: build, 11 pairs (at least 7)
#
# The inputs are made by the program itself: the doughnut depth map in mode 6 (G, I, D)
# and the 100x100 random-dot pattern (G, P), so the repeat is 100. The timed run is
# title, start-up, menu, H, mode 6, the display of the depth map, the generation with
# caption and read-back, the palette loop (O, then a key that leaves it), the output
# written, Q. The two programs run alternately so that both see the same machine state.
# Exit status 3 when a target (ratio at most 2, peak memory at most 16 MB) is missed.
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
pairs=${2:-11}
veldan=$build/veldan
init=$build/veldan-init
floor=$build/veldan_floor
for bin in "$veldan" "$init" "$floor"; do
  [[ -x $bin ]] || { echo "missing $bin (build the targets veldan veldan-init veldan_floor)" >&2; exit 2; }
done
(( pairs >= 7 )) || { echo "at least 7 pairs" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "missing /usr/bin/time (scripts/install-deps.sh --test)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VELDAN_DISPLAY=headless VELDAN_SEED=1
unset VELDAN_SNAPSHOTS VELDAN_COLORS

# Inputs, made once.
mkdir "$work/make" "$work/run"
(cd "$work/make" && "$init" . >/dev/null &&
  printf 'xGI6DxGP6xQ' | "$veldan" >transcript.txt)
cp "$work/make/SVGA256.BGI" "$work/make/VEL1.MAP" "$work/run/"
cp "$work/make/VELDAN.BMP" "$work/run/TORUS.BMP"
cp "$work/make/PTVELDAN.BMP" "$work/run/PT1.BMP"
[[ $(stat -c %s "$work/run/TORUS.BMP") == 1311798 ]] || { echo "no 1280x1024 depth map made" >&2; exit 1; }
printf 'xH6OxQ' >"$work/keys.txt"

cd "$work/run"
run_floor() { "$floor" TORUS.BMP FLOOR.BMP; }
run_veldan() { "$veldan" <"$work/keys.txt" >"$work/transcript.txt"; }
check_veldan() {
  [[ $(tail -n 1 "$work/transcript.txt") == "--- exit 0" ]] &&
    grep -q -- '--- graphics 1280x1024 mode 6' "$work/transcript.txt" &&
    [[ $(stat -c %s HIDDEN.BMP) == 1311798 ]] || { echo "the program's run failed" >&2; exit 1; }
}

# Wall time of one run in microseconds, without a fork of our own around it.
elapsed_us() {
  local t0=$EPOCHREALTIME
  "$@"
  local t1=$EPOCHREALTIME
  echo $(( ${t1/./} - ${t0/./} ))
}

run_floor; run_veldan; check_veldan  # warm the page cache and the dynamic loader
floor_us=() veldan_us=()
for (( i = 0; i < pairs; ++i )); do
  floor_us+=("$(elapsed_us run_floor)")
  veldan_us+=("$(elapsed_us run_veldan)")
  check_veldan
done

# median, minimum and maximum in milliseconds
stats() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 / 1000 }
  END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "%.2f %.2f %.2f\n", m, v[1], v[NR] }'; }
read -r floor_med floor_min floor_max < <(stats "${floor_us[@]}")
read -r veldan_med veldan_min veldan_max < <(stats "${veldan_us[@]}")
ratio=$(awk -v a="$veldan_med" -v b="$floor_med" 'BEGIN { printf "%.2f", a / b }')

peak_kb() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ { print $2 }'; }
floor_kb=$(peak_kb "$floor" TORUS.BMP FLOOR.BMP)
veldan_kb=$(peak_kb "$veldan" <"$work/keys.txt")

echo "1280x1024 hidden image, pattern 100x100, repeat 100, $pairs pairs"
printf '%-8s median %7s ms   range %s .. %s ms   peak memory %6.1f MB\n' \
  floor "$floor_med" "$floor_min" "$floor_max" "$(awk -v k="$floor_kb" 'BEGIN { print k / 1024 }')"
printf '%-8s median %7s ms   range %s .. %s ms   peak memory %6.1f MB\n' \
  veldan "$veldan_med" "$veldan_min" "$veldan_max" "$(awk -v k="$veldan_kb" 'BEGIN { print k / 1024 }')"
echo "ratio of the medians, veldan / floor: $ratio (target at most 2)"

met=1
awk -v r="$ratio" 'BEGIN { exit !(r <= 2) }' || { echo "ratio target missed"; met=0; }
(( veldan_kb <= 16 * 1024 )) || { echo "peak memory target missed"; met=0; }
(( met )) && echo "targets met" || exit 3
