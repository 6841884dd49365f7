#!/usr/bin/env bash
# The renderer's benchmark: one 4096x4096 depth map (PGM) and one 128x128 true-colour
# pattern (PPM), PPM output, four programs run alternately in every round so that all
# see the same machine state:
#   veldan-render with all cores, veldan-render -j 1, pamstereogram (netpbm) with
#   -patfile PATTERN -dpi 64 -eyesep 2 (a 128-pixel repeat, as the pattern's width),
#   and the floor (read the PGM row by row, write a PPM of the same size, rename).
# Then a batch of 64 depth maps of 1920x1080 in one call, files per second.
#
#   bench/render.sh [BUILD_DIR] [ROUNDS]      defaults: build-release, 11 rounds (at least 9)
#
# Prints the median and range of each and the ratios to the floor; exit status 3 when
# a target is missed (all cores at most 1.25x the floor, -j 1 at most 2.0x).
set -euo pipefail

build=$(cd "${1:-build-release}" && pwd)
rounds=${2:-11}
render=$build/veldan-render
floor=$build/veldan_render_floor
for bin in "$render" "$floor"; do
  [[ -x $bin ]] || { echo "missing $bin (build the targets veldan-render veldan_render_floor)" >&2; exit 2; }
done
(( rounds >= 9 )) || { echo "at least 9 rounds" >&2; exit 2; }
peer=$(command -v pamstereogram || true)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The inputs: a sphere and a ramp of steps on a flat ground; a pattern of random dots.
python3 - <<'PY'
import random
w = h = 4096
with open("depth.pgm", "wb") as f:
    f.write(b"P5\n%d %d\n255\n" % (w, h))
    for y in range(h):
        row = bytearray(w)
        for x in range(w):
            d2 = (x - 2048) ** 2 + (y - 2048) ** 2
            row[x] = int(((1500 ** 2 - d2) ** 0.5) / 6) if d2 < 1500 ** 2 else (x // 512) * 8
        f.write(row)
random.seed(3)
with open("pattern.ppm", "wb") as f:
    f.write(b"P6\n128 128\n255\n" + bytes(random.randrange(256) for _ in range(128 * 128 * 3)))
PY

seconds() {  # command... -> elapsed seconds
  local start end
  start=$(date +%s.%N)
  "$@" > /dev/null
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}

declare -A times
names=(all one peer floor)
for ((r = 0; r < rounds; ++r)); do
  times[all]+=" $(seconds "$render" depth.pgm -p pattern.ppm -o out-all.ppm -q)"
  times[one]+=" $(seconds "$render" depth.pgm -p pattern.ppm -o out-one.ppm -q -j 1)"
  if [[ -n $peer ]]; then
    times[peer]+=" $(seconds sh -c "$peer -patfile pattern.ppm -dpi 64 -eyesep 2 depth.pgm > out-peer.ppm 2>/dev/null")"
  fi
  times[floor]+=" $(seconds "$floor" depth.pgm out-floor.ppm)"
done

stats() {  # times... -> "median min max"
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.4f %.4f %.4f", m, v[1], v[NR] }'
}
read -r floorMedian floorMin floorMax <<<"$(stats ${times[floor]})"
status=0
label() { case $1 in all) echo "veldan-render (all cores)";; one) echo "veldan-render -j 1";; peer) echo "pamstereogram";; floor) echo "floor";; esac; }
echo "4096x4096, 128x128 true-colour pattern, PPM out, $rounds rounds (median, range):"
for n in "${names[@]}"; do
  [[ -n ${times[$n]:-} ]] || continue
  read -r med lo hi <<<"$(stats ${times[$n]})"
  ratio=$(echo "$med / $floorMedian" | bc -l)
  printf '  %-26s %.3f s  (%.3f .. %.3f)  %.2fx the floor\n' "$(label "$n")" "$med" "$lo" "$hi" "$ratio"
  if [[ $n == all ]] && (( $(echo "$ratio > 1.25" | bc -l) )); then status=3; fi
  if [[ $n == one ]] && (( $(echo "$ratio > 2.0" | bc -l) )); then status=3; fi
done

# The batch: 64 depth maps of 1920x1080 (PGM) in one call, PPM out.
python3 - <<'PY'
w, h = 1920, 1080
head = b"P5\n%d %d\n255\n" % (w, h)
for i in range(64):
    row = bytes(((x // (8 + i)) * 5) % 256 for x in range(w))
    with open("batch-%02d.pgm" % i, "wb") as f:
        f.write(head + row * h)
PY
mkdir -p batch-out
batch=""
for ((r = 0; r < 3; ++r)); do
  batch+=" $(seconds "$render" batch-*.pgm -p pattern.ppm -O batch-out -f ppm -q)"
done
read -r med lo hi <<<"$(stats $batch)"
printf 'batch of 64 x 1920x1080, PPM out, 3 runs: %.3f s (%.3f .. %.3f), %.1f files per second\n' \
  "$med" "$lo" "$hi" "$(echo "64 / $med" | bc -l)"
exit $status
