#!/usr/bin/env bash
# Keeps the layers one-way. Each folder of src/ is a layer and may include only the
# layers it stands on (the table below, also in the README); the entry points
# (src/main.cpp, src/render_main.cpp, tools/) stand on all of them. And SDL, curses and
# chafa belong to the presenters (emscripten to the web presenter), libpng to the headless
# snapshots and, with libjpeg and giflib, to the image files' readers and writers, and the
# font libraries (FreeType, HarfBuzz, FriBidi) to the image layer's text, and the
# video libraries (FFmpeg's) to the image layer's video reader and writer: no other code
# includes them (tests may read PNGs).
set -euo pipefail
top=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$top"

# layer -> the layers its files may include (itself among them)
declare -A may=(
  [pc]="pc"
  [platform]="pc platform"
  [core]="pc core"
  [image]="pc core image"
  [services]="pc core services"
  [screens]="pc core services screens"
  [render]="pc core image render"
)

bad=""
while IFS=: read -r file line text; do
  layer=${file#src/}
  layer=${layer%%/*}
  [[ -n "${may[$layer]+x}" ]] || continue  # an entry point
  target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^/"]+)\/.*/\1/' <<<"$text")
  [[ "$target" == "$text" ]] && continue  # a file of its own folder, or a system header
  [[ -n "${may[$target]+x}" ]] || continue  # not a layer of ours
  if [[ " ${may[$layer]} " != *" $target "* ]]; then
    bad+="$file:$line: $layer includes $target"$'\n'
  fi
done < <(grep -rEn '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' src)
# Inside the screens, folders stand in one order, and each includes only those after it:
# the menu runs the settings, the generators, the hidden image, the displays and the
# information, and all of them may end in the palette keys; display and info are beside
# each other and include neither.
declare -A screen_rank=([menu]=0 [settings]=1 [generate]=2 [hidden]=3 [display]=4 [info]=4
                        [palette]=5)
while IFS=: read -r file line text; do
  from=${file#src/screens/}
  from=${from%%/*}
  to=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"screens\/([^/"]+)\/.*/\1/' <<<"$text")
  [[ "$to" == "$text" || "$to" == "$from" ]] && continue
  if [[ -z "${screen_rank[$from]+x}" || -z "${screen_rank[$to]+x}" ]]; then
    bad+="$file:$line: screens/$from or screens/$to has no place in the screens' order"$'\n'
  elif ((screen_rank[$to] <= screen_rank[$from])); then
    bad+="$file:$line: screens/$from includes screens/$to, which comes before it"$'\n'
  fi
done < <(grep -rEn '^[[:space:]]*#[[:space:]]*include[[:space:]]*"screens/' src/screens)
if [[ -n "$bad" ]]; then
  echo "Includes against the layers (a layer includes only those below it):"
  printf '%s' "$bad"
  exit 1
fi
echo "includes point down the layers: ok"

pattern='#[[:space:]]*include[[:space:]]*[<"](SDL2?/|SDL[_.]|n?curses|chafa|glib|emscripten)'
png='#[[:space:]]*include[[:space:]]*[<"](png\.h|pngconf|jpeglib\.h|gif_lib\.h|ft2build\.h|freetype|hb\.h|hb-|harfbuzz|fribidi|libav[a-z]*/|libswscale/)'
fonts='(ft2build|hb|hb-ft|fribidi)'
fontfiles="#[[:space:]]*include[[:space:]]*[<\"]($fonts\\.h|freetype|harfbuzz)"
bad=$( { grep -rEn "$pattern" src tools tests bench fuzz; grep -rEn "$png" src tools
         grep -rEn "$fontfiles" tests bench fuzz; } 2>/dev/null \
        | grep -vE '^src/platform/' \
        | grep -vE '^src/image/[a-z_]+\.cpp:[0-9]+:#[[:space:]]*include[[:space:]]*<(png|jpeglib|gif_lib)\.h>' \
        | grep -vE "^src/image/text_[a-z_]+\.cpp:[0-9]+:#[[:space:]]*include[[:space:]]*<$fonts\.h>" \
        | grep -vE '^src/image/video_[a-z_]+\.cpp:[0-9]+:#[[:space:]]*include[[:space:]]*<(libav(format|codec|util)|libswscale)/[a-z_]+\.h>' \
        | grep -vE '^(tests|bench|fuzz)/(window|terminal|platform)/' \
        | grep -vE '^bench/(window|terminal)_frame_bench\.cpp:' || true)
if [[ -n "$bad" ]]; then
  echo "Platform headers outside src/platform/:"
  echo "$bad"
  exit 1
fi
echo "platform headers only under src/platform/: ok"
