#!/usr/bin/env bash
# Builds the browser version of veldan and serves it on 127.0.0.1.
#   web.sh [PORT]        build, then serve build-web/site on http://127.0.0.1:PORT/ (8000),
#                        the studio at studio.html
#   web.sh --build-only  build only: build-web/site for a static host, build-web/site-file
#                        to open from disk (file://)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

"$top/scripts/install-deps.sh" --web
cd "$top"
cmake --preset web >/dev/null
cmake --build --preset web
echo "built: $top/build-web/site (any static host), $top/build-web/site-file (file://)"
[[ "${1:-}" == "--build-only" ]] && exit 0

port=${1:-8000}
echo "serving http://127.0.0.1:$port/ and the studio at http://127.0.0.1:$port/studio.html (Ctrl-C stops)"
# Debian's python3, whatever else is first on PATH.
exec /usr/bin/python3 -m http.server "$port" --bind 127.0.0.1 --directory "$top/build-web/site"
