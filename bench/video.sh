#!/usr/bin/env bash
# The video benchmark: a 10-second 1280x720 depth video at 30 frames a second (a sphere
# moving across a still background) made into an MP4 and a WebM by veldan-render,
# alternated with ffmpeg alone re-encoding the depth video with the same codec and
# settings (the floor), ROUNDS times each, with frames per second and peak memory (GNU time).
#
#   bench/video.sh [BUILD_DIR] [ROUNDS]   defaults: build-release, 3
#
# Exit status 3 when a render of ours takes 256 MB or more.
set -euo pipefail

build=$(cd "${1:-build-release}" && pwd)
rounds=${2:-3}
render=$build/veldan-render
[[ -x $render ]] || { echo "missing $render" >&2; exit 2; }
command -v /usr/bin/time >/dev/null || { echo "GNU time (/usr/bin/time) is needed" >&2; exit 2; }
command -v ffmpeg >/dev/null || { echo "ffmpeg is needed" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
frames=300
sphere="hypot(X-(200+N*3),Y-360)"
ffmpeg -v error -f lavfi \
  -i "color=c=black:s=1280x720:r=30:d=10,format=gray,geq=lum='if(lt($sphere,150),40+100*sqrt(1-pow($sphere/150,2)),20)'" \
  -c:v libx264 -pix_fmt yuv420p "$work/depth.mp4"

declare -A floor=(
  [mp4]="-c:v libx264 -preset veryfast -crf 18 -threads 8 -rc-lookahead 10 -pix_fmt yuv420p"
  [webm]="-c:v libvpx-vp9 -crf 18 -b:v 0 -row-mt 1 -threads 8 -deadline realtime -cpu-used 8"
)
over=0
measure() {  # label command...: prints frames per second and peak memory
  local label=$1
  shift
  /usr/bin/time -f "%e %M" -o "$work/time" "$@"
  read -r seconds kb <"$work/time"
  awk -v l="$label" -v s="$seconds" -v k="$kb" -v f=$frames \
    'BEGIN { printf "%-16s %7.1f frames/s  %6.0f MB\n", l, f / s, k / 1024 }'
  [[ $label != ours* ]] || ((kb < 256 * 1024)) || over=1
}
for ((r = 1; r <= rounds; r++)); do
  for ext in mp4 webm; do
    measure "ours $ext" "$render" "$work/depth.mp4" -o "$work/ours.$ext" --seed 3 -q
    # shellcheck disable=SC2086
    measure "ffmpeg $ext" ffmpeg -v error -y -i "$work/depth.mp4" ${floor[$ext]} "$work/floor.$ext"
  done
done
((over == 0)) || exit 3
