#!/usr/bin/env bash
# SDL, curses and chafa belong to the presenters, and libpng to the headless snapshots:
# no program code outside src/platform/ may include them (tests may read PNGs).
set -euo pipefail
top=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$top"
pattern='#[[:space:]]*include[[:space:]]*[<"](SDL2?/|SDL[_.]|n?curses|chafa|glib)'
png='#[[:space:]]*include[[:space:]]*[<"](png\.h|pngconf)'
bad=$( { grep -rEn "$pattern" src tools tests bench fuzz; grep -rEn "$png" src tools; } 2>/dev/null \
        | grep -vE '^src/platform/' \
        | grep -vE '^(tests|bench|fuzz)/(window|terminal|platform)/' \
        | grep -vE '^bench/(window|terminal)_frame_bench\.cpp:' || true)
if [[ -n "$bad" ]]; then
  echo "Platform headers outside src/platform/:"
  echo "$bad"
  exit 1
fi
echo "platform headers only under src/platform/: ok"
