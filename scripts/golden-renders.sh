#!/usr/bin/env bash
# Records what veldan-render makes for a fixed table of command lines, so that a change
# meant to alter no picture (moving source files, sharing code between the programs) can
# be shown to alter none: record with the binaries from before, record with the binaries
# from after, compare.
#
#   scripts/golden-renders.sh BINDIR OUTDIR           run every case with BINDIR/veldan-render
#   scripts/golden-renders.sh --compare DIR_A DIR_B   exit 1 and name each case/file that
#                                                     differs between two recordings
#   scripts/golden-renders.sh --list                  the cases and their arguments
#
# BINDIR holds veldan-init and veldan-render. The inputs are made first, in OUTDIR/inputs:
# the start files (veldan-init), depth maps of the program's shapes (--save-depth, in BMP,
# PNG, PGM and PPM), a JPEG and a true-colour PNG photograph (ImageMagick's rose, needed).
# For each case OUTDIR/<case>/ gets args.txt, stderr.txt, exit-code.txt and every file the
# run made. Seeds are given, so two recordings of the same binaries are identical.
set -euo pipefail
export LC_ALL=C

usage() {
  sed -n '7,10p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

# name | arguments (split by the shell, in the inputs folder; outputs go to the case's folder
# as out.EXT).
read -r -d '' CASES <<'EOF' || true
start-files-bmp         | TORUS.BMP -p PT1.BMP --caption default -o out.bmp
start-files-z           | TORUS.BMP -p PT1.BMP -z 1.7 -s ltr -o out.bmp
start-files-rtl-invert  | TORUS.BMP -p PT1.BMP -z 0.5 -s rtl --invert -r 60 -o out.bmp
start-files-map         | TORUS.BMP -p PT1.BMP --palette map=VEL1.MAP -o out.bmp
start-files-random      | TORUS.BMP -p random --seed 3 --palette random=4 -o out.png
start-files-guides      | TORUS.BMP -p PT1.BMP --guide-marks --caption Hello -o out.bmp
fitted-grey-png         | sphere.png -p random --seed 5 -o out.png
fitted-grey-fraction    | sphere.pgm -p random=64x64 --seed 5 --depth-fraction 0.6 -o out.ppm
fitted-colour-jpeg      | photo.jpg -p random --seed 5 -o out.bmp
indexed-doughnut        | doughnut.bmp -p PT1.BMP -o out.bmp
photo-pattern           | doughnut.png -p photo.png -o out.png
photo-pattern-repeat    | doughnut.png -p photo.jpg -r 90 -o out.ppm
photo-pattern-magnify   | doughnut.png -p photo.png --magnify 2 -o out.png
oversample-2            | sphere.png -p random --seed 5 --oversample 2 -o out.png
oversample-4-photo      | sphere.png -p photo.png --oversample 4 -s ltr -o out.png
hsr                     | sphere.png -p random --seed 5 --algorithm hsr -o out.png
hsr-invert              | pyramid.ppm -p random --seed 5 --algorithm hsr --invert -o out.png
depth-luma              | photo.png -p PT1.BMP --depth luma -z 0.2 -o out.bmp
shape-drawn             | --shape waves --size 500x300 --seed 9 --save-depth out.pgm -o out.png
shape-columns           | --shape columns --seed 9 -p PT1.BMP -o out.bmp
message                 | --message Depth --size 400x200 -p random --seed 2 -o out.png
message-wide            | --message "a message far too wide to fit" --size 200x100 --seed 2 -o out.png
grey-out                | sphere.png -p random --seed 5 -o out.pgm
reveal                  | --reveal revealme.png -o out.pgm
reveal-hinted           | --reveal revealme.png -s symm -r 100 -o out.png
animate-cycle           | doughnut.bmp -p random --seed 4 --palette random=5 --animate --frames 6 -o out.gif
animate-sequence        | sphere.png pyramid.png doughnut.png -p random --seed 7 --animate -o out.gif
batch                   | sphere.png pyramid.png -p random --seed 1 -O out -f bmp
EOF

cases() { printf '%s\n' "$CASES" | sed '/^$/d'; }
trim() { sed 's/^[[:space:]]*//; s/[[:space:]]*$//' <<<"$1"; }

if [[ "${1:-}" == "--list" ]]; then
  cases
  exit 0
fi
if [[ "${1:-}" == "--compare" ]]; then
  [[ $# -eq 3 ]] || usage
  if diff -r "$2" "$3" >/dev/null; then
    echo "golden-renders: $2 and $3 are the same"
    exit 0
  fi
  echo "golden-renders: $2 and $3 differ:"
  diff -rq "$2" "$3" | sed 's/^/  /'
  exit 1
fi
[[ $# -eq 2 ]] || usage
bin=$(realpath -- "$1")
out=$(realpath -m -- "$2")
for tool in veldan-init veldan-render; do
  [[ -x "$bin/$tool" ]] || { echo "golden-renders: no $bin/$tool" >&2; exit 2; }
done
command -v convert >/dev/null || { echo "golden-renders: ImageMagick's convert is needed" >&2; exit 2; }
render=$bin/veldan-render
rm -rf "$out"
in=$out/inputs
mkdir -p "$in"
(
  cd "$in"
  "$bin/veldan-init" . >/dev/null
  for shape in sphere doughnut pyramid; do
    for ext in bmp png pgm ppm; do
      "$render" --shape "$shape" --size 320x240 --seed 1 -z 1 --save-depth "$shape.$ext" \
        -o unused.bmp -q
    done
  done
  rm -f unused.bmp
  convert rose: -resize 160x120 -strip photo.png
  convert rose: -resize 160x120 -strip -quality 90 photo.jpg
  "$render" doughnut.png -p random=100x100 --seed 5 -o revealme.png -q
)

count=0
while IFS='|' read -r name args; do
  name=$(trim "$name")
  args=$(trim "$args")
  dir=$out/$name
  mkdir -p "$dir"
  printf '%s\n' "$args" >"$dir/args.txt"
  status=0
  # Inputs are named as in the table, in the inputs folder; outputs go to the case's folder.
  (cd "$in" && eval "set -- $args" &&
    for ((i = 1; i <= $#; i++)); do
      a=${!i}
      [[ "$a" == out* ]] && set -- "${@:1:i-1}" "$dir/$a" "${@:i+1}"
    done
    exec "$render" "$@" -q) 2>"$dir/stderr.raw" || status=$?
  sed "s|$out/|OUT/|g" "$dir/stderr.raw" >"$dir/stderr.txt"
  rm "$dir/stderr.raw"
  echo "$status" >"$dir/exit-code.txt"
  count=$((count + 1))
done < <(cases)
echo "golden-renders: $count cases recorded in $out"
