#!/usr/bin/env bash
# The 3D model benchmark: a binary STL of 10 million triangles (a sphere of a fine
# latitude-longitude grid, 500 MB) rendered at 1920x1080, orthographic and perspective,
# with and without --oversample 4, each run ROUNDS times with its wall time and peak
# memory (GNU time) kept.
#
#   bench/model.sh [BUILD_DIR] [ROUNDS] [TRIANGLES]   defaults: build-release, 5, 10000000
#
# The model file is written in a folder of its own under TMPDIR (or /tmp) and removed
# at the end. Prints the median and the slowest of each; exit status 3 when a run takes
# more than 10 s or 1 GB.
set -euo pipefail

build=$(cd "${1:-build-release}" && pwd)
rounds=${2:-5}
triangles=${3:-10000000}
render=$build/veldan-render
maker=$build/veldan_big_model
for bin in "$render" "$maker"; do
  [[ -x $bin ]] || { echo "missing $bin (build the targets veldan-render veldan_big_model)" >&2; exit 2; }
done
command -v /usr/bin/time >/dev/null || { echo "GNU time (/usr/bin/time) is needed" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$maker" "$triangles" model.stl
echo "model.stl: $(stat -c %s model.stl) bytes"

missed=0
run() {
  local name=$1
  shift
  local times=() peaks=()
  for ((r = 0; r < rounds; r++)); do
    /usr/bin/time -f '%e %M' -o t.txt "$render" model.stl --size 1920x1080 -p random --seed 1 \
      -o out.png -q "$@"
    read -r seconds kbytes <t.txt
    times+=("$seconds")
    peaks+=("$kbytes")
  done
  local median slowest peak
  median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((rounds + 1) / 2))p")
  slowest=$(printf '%s\n' "${times[@]}" | sort -n | tail -1)
  peak=$(printf '%s\n' "${peaks[@]}" | sort -n | tail -1)
  printf '%-28s median %6.2f s  slowest %6.2f s  peak %5d MB\n' "$name" "$median" "$slowest" \
    $((peak / 1024))
  if awk -v s="$slowest" 'BEGIN { exit !(s > 10) }' || ((peak > 1024 * 1024)); then missed=1; fi
}
run "orthographic"
run "orthographic --oversample 4" --oversample 4
run "perspective, turned" --camera perspective --rotate 30,20,0
if ((missed)); then
  echo "a run took more than 10 s or 1 GB" >&2
  exit 3
fi
