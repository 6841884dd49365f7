#!/usr/bin/env bash
# Makes the README's pictures from headless runs of the real program, so that they
# always show what the program shows today:
#   docs/menu.txt, docs/video-modes.txt        text screens (also copied into README.md)
#   docs/torus-depth.png, docs/torus-hidden.png, docs/palette-grid.png
#   docs/render-*.png, docs/render-*.gif       made by the README's own veldan-render
#                                              commands, run as they stand
#
#   scripts/make-readme-pictures.sh [BUILD_DIR]           (default: build; built when needed)
#   scripts/make-readme-pictures.sh --check BUILD_DIR     changes nothing, builds nothing:
#                                  exit 1 and name the pictures that are not current
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
check=0
if [[ "${1:-}" == "--check" ]]; then
  check=1
  shift
fi
build=$(realpath -m -- "${1:-$top/build}")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ((check)); then
  docs=$work/docs
  readme=$work/README.check.md
  cp "$top/README.md" "$readme"
else
  docs=$top/docs
  readme=$top/README.md
  if [[ ! -x "$build/veldan" || ! -x "$build/veldan-init" || ! -x "$build/veldan-render" ]]; then
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  fi
  cmake --build "$build" --target veldan veldan-init veldan-render >/dev/null
fi
"$build/veldan-init" "$work/folder" >/dev/null
mkdir -p "$docs"

# run NAME KEYS: runs the program in the start folder with KEYS as its key script; the
# transcript goes to $work/NAME.out and the graphics frames to $work/NAME/. A fixed seed
# and free-space figure make every run, and so every picture, the same each time.
run() {
  local name=$1 keys=$2
  mkdir -p "$work/$name"
  (cd "$work/folder" &&
    printf '%s' "$keys" |
    VELDAN_DISPLAY=headless VELDAN_SEED=1 VELDAN_FREE_BYTES=104857600 \
      VELDAN_SNAPSHOTS="$work/$name" "$build/veldan" >"$work/$name.out")
  if ! grep -qx -- '--- exit 0' "$work/$name.out"; then
    echo "make-readme-pictures: the run '$keys' did not end normally" >&2
    exit 1
  fi
}

# text_frame NAME NEEDLE: the 25 rows of the first text frame of run NAME that has a row
# beginning with NEEDLE.
text_frame() {
  awk -v needle="$2" '
    function finish() { if (hit) { for (i = 1; i <= n; i++) print frame[i]; found = 1; exit } }
    rows > 0 { frame[++n] = $0; if (index($0, needle) == 1) hit = 1; if (--rows == 0) finish(); next }
    $0 == "--- text" { rows = 25; n = 0; hit = 0 }
    END { exit !found }
  ' "$work/$1.out" || { echo "make-readme-pictures: no text frame with '$2' in run $1" >&2; exit 1; }
}

# last_snapshot NAME TARGET: the last graphics frame of run NAME, saved as TARGET.
last_snapshot() {
  local last
  last=$(find "$work/$1" -name '*.png' | sort | tail -n 1)
  [[ -n "$last" ]] || { echo "make-readme-pictures: run $1 showed no graphics" >&2; exit 1; }
  cp "$last" "$2"
}

# Past the title screen, the menu; quit.
run menu ' q'
text_frame menu 'FILE OPTIONS' >"$docs/menu.txt"

# H: the hidden image of the torus with the pattern, in mode 2 (640x480); O colours it
# with the pattern's own palette; x leaves the palette keys; q quits.
run torus ' H2Oxq'
text_frame torus 'Select Video Mode:' >"$docs/video-modes.txt"
last_snapshot torus "$docs/torus-hidden.png"

# D then I: the depth map itself, in its own grey palette (O).
run depth ' DI2Oxq'
last_snapshot depth "$docs/torus-depth.png"

# D then C: the colour map as a 16 x 16 grid in mode 2; any key closes it.
run grid ' DC2 q'
last_snapshot grid "$docs/palette-grid.png"

# The README's renderer commands, each run as it stands in the README's sh blocks (lines
# joined at a trailing backslash, a trailing comment dropped), in order, in the start folder
# with a few inputs of their own: maps/*.png, step1..3.png, face.png, photo.jpg, cube.obj and depth.mp4/.mkv. An output that the
# README shows as docs/NAME becomes that picture; every command must end normally.
readme_commands() {
  awk '
    /^```sh$/ { inside = 1; next }
    /^```/ { inside = 0; next }
    !inside { next }
    { sub(/[ \t]+#.*$/, "") }
    /\\$/ { sub(/\\$/, ""); line = line $0; next }
    { line = line $0; if (line ~ /^veldan-render /) print line; line = "" }
  ' "$top/README.md"
}
render_inputs() {
  local f=$work/folder shape
  mkdir -p "$f/maps"
  for shape in sphere pyramid doughnut; do
    "$build/veldan-render" --shape "$shape" --size 160x120 -p random \
      --save-depth "$f/maps/$shape.png" -o "$work/unused.bmp" -q
  done
  cp "$f/maps/sphere.png" "$f/step1.png"
  cp "$f/maps/pyramid.png" "$f/step2.png"
  cp "$f/maps/doughnut.png" "$f/step3.png"
  cp "$f/maps/sphere.png" "$f/face.png"
  command -v convert >/dev/null ||
    { echo "make-readme-pictures: ImageMagick's convert is needed for photo.jpg" >&2; exit 1; }
  convert rose: -resize 320x240 "$f/photo.jpg"
  printf 'v %s\n' '-1 -1 -1' '1 -1 -1' '-1 1 -1' '1 1 -1' '-1 -1 1' '1 -1 1' '-1 1 1' '1 1 1' \
    >"$f/cube.obj"
  printf 'f %s\n' '1 3 4 2' '5 6 8 7' '1 2 6 5' '3 7 8 4' '1 5 7 3' '2 4 8 6' >>"$f/cube.obj"
  command -v ffmpeg >/dev/null ||
    { echo "make-readme-pictures: ffmpeg is needed for depth.mp4" >&2; exit 1; }
  # A disc moving over a flat background, a second at 10 frames a second.
  local ext
  for ext in mp4 mkv; do
    ffmpeg -v error -f lavfi -i "color=c=black:s=160x120:r=10:d=1,format=gray,geq=lum='if(lt(hypot(X-40-8*N,Y-60),30),120,20)'" \
      -c:v libx264 -pix_fmt yuv420p "$f/depth.$ext"
  done
}
renderer_pictures=()
run_renderer_commands() {
  local line out n=0
  render_inputs
  while IFS= read -r line; do
    n=$((n + 1))
    eval "set -- ${line#veldan-render }"
    out=""
    local prev=""
    for arg in "$@"; do
      [[ "$prev" == "-o" ]] && out=$arg
      prev=$arg
    done
    # The words are split again in the folder, where a pattern like maps/*.png matches.
    if ! (cd "$work/folder" && eval "set -- ${line#veldan-render }" &&
      "$build/veldan-render" "$@" >"$work/render-$n.out" 2>"$work/render-$n.err"); then
      echo "make-readme-pictures: the README's command failed: $line" >&2
      cat "$work/render-$n.err" >&2
      exit 1
    fi
    if [[ -n "$out" ]] && grep -q "docs/$out\b" "$top/README.md"; then
      cp "$work/folder/$out" "$docs/$out"
      renderer_pictures+=("$out")
    fi
  done < <(readme_commands)
  ((n > 0)) || { echo "make-readme-pictures: README.md has no veldan-render commands" >&2; exit 1; }
}
run_renderer_commands

# Copies a text picture into the README between its marker lines
# <!-- picture: NAME --> and <!-- /picture -->, dropping the screen's empty bottom rows.
fill_marker() {
  local name=$1 file=$2
  grep -qx "<!-- picture: $name -->" "$readme" || return 0
  grep -qx "<!-- /picture -->" "$readme" ||
    { echo "make-readme-pictures: README.md has no <!-- /picture --> line" >&2; exit 1; }
  awk -v name="$name" -v file="$file" '
    $0 == "<!-- picture: " name " -->" {
      print; print "```text"
      n = 0; while ((getline line < file) > 0) rows[++n] = line
      while (n > 0 && rows[n] == "") n--
      for (i = 1; i <= n; i++) print rows[i]
      print "```"; skip = 1; next
    }
    skip && $0 == "<!-- /picture -->" { skip = 0 }
    !skip { print }
  ' "$readme" >"$work/README.filled.md"
  cp "$work/README.filled.md" "$readme"
}
fill_marker menu "$docs/menu.txt"
fill_marker video-modes "$docs/video-modes.txt"

pictures=(menu.txt video-modes.txt torus-depth.png torus-hidden.png palette-grid.png
          "${renderer_pictures[@]}")
if ((check)); then
  stale=()
  for picture in "${pictures[@]}"; do
    cmp -s "$docs/$picture" "$top/docs/$picture" || stale+=("docs/$picture")
  done
  cmp -s "$readme" "$top/README.md" || stale+=("the text pictures in README.md")
  if ((${#stale[@]})); then
    echo "not current: ${stale[*]}; run scripts/make-readme-pictures.sh" >&2
    exit 1
  fi
  echo "the README's pictures are current"
else
  echo "made: ${pictures[*]/#/docs/}"
fi
