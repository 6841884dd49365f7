#!/usr/bin/env bash
# End-to-end benchmark: a hidden image made by a whole headless run of the program (its
# rows on as many threads as the picture is worth: at 1280x1024 its own), against the
# floor (read the depth map, touch every pixel, write a BMP).
#
#   bench/e2e.sh [--size 1280x1024|640x480] [--one-core] [BUILD_DIR] [PAIRS]
#                defaults: 1280x1024, every core, build, 21 pairs (at least 7)
#
# --one-core runs both programs under taskset -c 0: the program then makes its rows
# on its own thread, as on a machine of one core, whatever the picture.
# The inputs are made by the program itself: the doughnut depth map in mode 6 (G, I, D)
# and the 100x100 random-dot pattern (G, P), so the repeat is 100. The timed run is
# title, start-up, menu, H, mode 6, the display of the depth map, the generation with
# caption and read-back, the palette loop (O, then a key that leaves it), the output
# written, Q. The two programs run alternately so that both see the same machine state.
# Each pair's ratio is printed with the range. Exit status 3 when a target is missed:
# the ratio of the medians at most 1.5 (1.8 on one core) for 1280x1024, peak memory at
# most 16 MB. 640x480 has no ratio target: its floor is too short to be a bound.
set -euo pipefail

size=1280x1024 one_core=0
while [[ ${1:-} == --* ]]; do
  case $1 in
    --size) size=$2; shift 2 ;;
    --one-core) one_core=1; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
case $size in
  1280x1024) mode=6 bytes=1311798 target=1.5; (( one_core )) && target=1.8 ;;
  640x480) mode=2 bytes=308278 target= ;;
  *) echo "size 1280x1024 or 640x480" >&2; exit 2 ;;
esac
build=$(cd "${1:-build}" && pwd)
pairs=${2:-21}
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
  printf 'xGI%sDxGP%sxQ' $mode $mode | "$veldan" >transcript.txt)
cp "$work/make/SVGA256.BGI" "$work/make/VEL1.MAP" "$work/run/"
cp "$work/make/VELDAN.BMP" "$work/run/TORUS.BMP"
cp "$work/make/PTVELDAN.BMP" "$work/run/PT1.BMP"
[[ $(stat -c %s "$work/run/TORUS.BMP") == "$bytes" ]] || { echo "no $size depth map made" >&2; exit 1; }
printf 'xH%sOxQ' $mode >"$work/keys.txt"

cd "$work/run"
on=()
(( one_core )) && on=(taskset -c 0)
run_floor() { "${on[@]}" "$floor" TORUS.BMP FLOOR.BMP; }
run_veldan() { "${on[@]}" "$veldan" <"$work/keys.txt" >"$work/transcript.txt"; }
check_veldan() {
  [[ $(tail -n 1 "$work/transcript.txt") == "--- exit 0" ]] &&
    grep -q -- "--- graphics $size mode $mode" "$work/transcript.txt" &&
    [[ $(stat -c %s HIDDEN.BMP) == "$bytes" ]] || { echo "the program's run failed" >&2; exit 1; }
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
pair_ratios=()
for (( i = 0; i < pairs; ++i )); do
  pair_ratios+=("$(awk -v a="${veldan_us[i]}" -v b="${floor_us[i]}" 'BEGIN { printf "%d", 1000 * a / b }')")
done
read -r _ ratio_min ratio_max < <(stats "${pair_ratios[@]}")

peak_kb() { /usr/bin/time -v "${on[@]}" "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ { print $2 }'; }
floor_kb=$(peak_kb "$floor" TORUS.BMP FLOOR.BMP)
veldan_kb=$(peak_kb "$veldan" <"$work/keys.txt")

cores=$(( one_core ? 1 : $(nproc) ))
echo "$size hidden image, pattern 100x100, repeat 100, $pairs pairs, $cores cores," \
  "load $(cut -d ' ' -f 1-3 /proc/loadavg)"
printf '%-8s median %7s ms   range %s .. %s ms   peak memory %6.1f MB\n' \
  floor "$floor_med" "$floor_min" "$floor_max" "$(awk -v k="$floor_kb" 'BEGIN { print k / 1024 }')"
printf '%-8s median %7s ms   range %s .. %s ms   peak memory %6.1f MB\n' \
  veldan "$veldan_med" "$veldan_min" "$veldan_max" "$(awk -v k="$veldan_kb" 'BEGIN { print k / 1024 }')"
echo "ratio of the medians, veldan / floor: $ratio${target:+ (target at most $target)}" \
  "  pairs' ratios $ratio_min .. $ratio_max"

met=1
if [[ -n $target ]]; then
  awk -v r="$ratio" -v t="$target" 'BEGIN { exit !(r <= t) }' || { echo "ratio target missed"; met=0; }
fi
(( veldan_kb <= 16 * 1024 )) || { echo "peak memory target missed"; met=0; }
(( met )) && echo "targets met" || exit 3
