#!/usr/bin/env bash
# Builds veldan, veldan-init and veldan-render and starts veldan in a working folder made with veldan-init.
#   scripts/run.sh [FOLDER]     (default: ~/veldan)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-$HOME/veldan}

"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELDAN_TESTS=OFF >/dev/null
cmake --build "$top/build" --target veldan veldan-init veldan-render
"$top/build/veldan-init" "$work" >/dev/null
cd "$work"
exec "$top/build/veldan"
