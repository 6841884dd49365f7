#!/usr/bin/env bash
# The reveal's benchmark: a dome of depth 0..60 hidden at 4096x4096 (random dots,
# -r 100 -z 1), revealed from the same PPM to a PGM by four programs run alternately
# in every round so that all see the same machine state:
#   veldan-render --reveal with all cores and with -j 1, and OpenCV's block matcher
#   (StereoBM, 7x7 window, the 64 separations from 40 the picture uses, the picture
#   matched against itself) at its default threads and with cv2.setNumThreads(1), each a
#   whole run of a short Python script: read, match, write.
# Then the peak memory of a 4096x4096 and a 16384x16384 reveal (GNU time's maximum
# resident size; the larger picture the same dome, 768 MB of PPM, revealed in bands).
#
#   bench/reveal.sh [BUILD_DIR] [ROUNDS]      defaults: build-release, 7 rounds (at least 5)
#
# OpenCV (Debian's python3-opencv) is installed here when missing and apt-get can; the
# tests never need it. Prints the median and range of each and the ratios; exit status
# 3 when a target is missed (all cores within 2x StereoBM's default run, -j 1 within 3x
# its one-thread run, the 16384x16384 peak under 128 MB).
set -euo pipefail

build=$(cd "${1:-build-release}" && pwd)
rounds=${2:-7}
render=$build/veldan-render
[[ -x $render ]] || { echo "missing $render (build the target veldan-render)" >&2; exit 2; }
(( rounds >= 5 )) || { echo "at least 5 rounds" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "missing /usr/bin/time (GNU time, Debian's time)" >&2; exit 2; }
# Debian's OpenCV binds Debian's Python, which another python3 on the PATH may hide.
py=python3
[[ -x /usr/bin/python3 ]] && py=/usr/bin/python3
if ! "$py" -c 'import cv2' 2>/dev/null; then
  if [[ $(id -u) == 0 ]] && command -v apt-get >/dev/null; then
    apt-get install -y -q python3-opencv >/dev/null
  fi
  "$py" -c 'import cv2' 2>/dev/null ||
    { echo "OpenCV for Python is missing: apt-get install python3-opencv" >&2; exit 2; }
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

dome() {  # size -> dome.pgm, depth 0..60 (with numpy, which OpenCV brings, a band at a time)
  "$py" - "$1" <<'PY'
import sys
import numpy as np
n = int(sys.argv[1]); r = 0.45 * n
x = (np.arange(n) - n / 2) ** 2
with open("dome.pgm", "wb") as f:
    f.write(b"P5\n%d %d\n255\n" % (n, n))
    for y0 in range(0, n, 512):
        dy = ((np.arange(y0, min(n, y0 + 512)) - n / 2) ** 2)[:, None]
        f.write((60 * np.sqrt(np.maximum(0.0, 1 - (dy + x) / r ** 2))).astype(np.uint8).tobytes())
PY
}
dome 4096
"$render" dome.pgm -p random --seed 5 -r 100 -z 1 --caption none -o hidden.ppm -q

cat > bm.py <<'PY'
import sys
import cv2
if sys.argv[3] == "1":
    cv2.setNumThreads(1)
picture = cv2.imread(sys.argv[1], cv2.IMREAD_GRAYSCALE)
matcher = cv2.StereoBM_create(numDisparities=64, blockSize=7)
matcher.setMinDisparity(40)
disparity = matcher.compute(picture, picture)  # sixteenths of a pixel
grey = cv2.normalize(disparity, None, 0, 255, cv2.NORM_MINMAX).astype("uint8")
cv2.imwrite(sys.argv[2], grey)
PY

seconds() {  # command... -> elapsed seconds
  local start end
  start=$(date +%s.%N)
  "$@" > /dev/null
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}

declare -A times
names=(all one bm bm1)
for ((r = 0; r < rounds; ++r)); do
  times[all]+=" $(seconds "$render" --reveal hidden.ppm -o out-all.pgm -q)"
  times[one]+=" $(seconds "$render" --reveal hidden.ppm -o out-one.pgm -q -j 1)"
  times[bm]+=" $(seconds "$py" bm.py hidden.ppm out-bm.pgm 0)"
  times[bm1]+=" $(seconds "$py" bm.py hidden.ppm out-bm1.pgm 1)"
done

stats() {  # times... -> "median min max"
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.4f %.4f %.4f", m, v[1], v[NR] }'
}
label() { case $1 in all) echo "veldan-render (all cores)";; one) echo "veldan-render -j 1";; bm) echo "StereoBM (default threads)";; bm1) echo "StereoBM (1 thread)";; esac; }
declare -A median
echo "4096x4096 dome, PPM in, PGM out, $rounds rounds (median, range):"
for n in "${names[@]}"; do
  read -r med lo hi <<<"$(stats ${times[$n]})"
  median[$n]=$med
  printf '  %-28s %.3f s  (%.3f .. %.3f)\n' "$(label "$n")" "$med" "$lo" "$hi"
done
status=0
allRatio=$(echo "${median[all]} / ${median[bm]}" | bc -l)
oneRatio=$(echo "${median[one]} / ${median[bm1]}" | bc -l)
printf '  all cores %.1fx StereoBM (target 2x), -j 1 %.1fx StereoBM on one thread (target 3x)\n' \
  "$allRatio" "$oneRatio"
if (( $(echo "$allRatio > 2" | bc -l) )) || (( $(echo "$oneRatio > 3" | bc -l) )); then status=3; fi

# Peak memory of the 4096x4096 reveal, then of a 16384x16384 one.
peak() {  # picture -> "KB exit"
  local kb
  set +e
  /usr/bin/time -f '%M' -o peak.txt "$render" --reveal "$1" -o peak-out.pgm -q 2> peak-err.txt
  local rc=$?
  set -e
  kb=$(tail -1 peak.txt)
  echo "$kb $rc"
}
read -r kb rc <<<"$(peak hidden.ppm)"
printf 'peak memory, 4096x4096 reveal: %d MB\n' $((kb / 1024))
rm -f hidden.ppm out-*.pgm
# The same dome at 16384x16384, revealed in bands of rows (768 MB of PPM in).
dome 16384
"$render" dome.pgm -p random --seed 5 -r 100 -z 1 --caption none -o large.ppm -q
rm -f dome.pgm
read -r kb rc <<<"$(peak large.ppm)"
if [[ $rc != 0 ]]; then
  printf 'peak memory, 16384x16384 reveal: not revealed (%s)\n' "$(tail -1 peak-err.txt)"
  status=3
else
  printf 'peak memory, 16384x16384 reveal: %d MB (target under 128)\n' $((kb / 1024))
  (( kb < 128 * 1024 )) || status=3
fi
exit $status
