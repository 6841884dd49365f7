#!/usr/bin/env bash
# Installs the Debian packages veldan needs that are missing, with sudo when not root.
# Exit 3: packages are missing and there is neither root nor sudo to install them.
#   install-deps.sh          what building and running need
#   install-deps.sh --test   also what the tests need
#   install-deps.sh --web    what the browser build needs
#   install-deps.sh --web-test   also what its tests need (chromium, node and npm)
set -euo pipefail

packages=(g++ cmake ninja-build pkg-config libsdl2-dev libncurses-dev libchafa-dev libpng-dev
          libjpeg62-turbo-dev libgif-dev libcli11-dev libfreetype-dev libharfbuzz-dev
          libfribidi-dev fonts-dejavu-core libavformat-dev libavcodec-dev libswscale-dev
          libavutil-dev)
if [[ "${1:-}" == --web* ]]; then
  packages=(cmake ninja-build emscripten)
fi
if [[ "${1:-}" == "--web-test" ]]; then
  packages+=(chromium)
  # A node from elsewhere (with its own npm) is kept: Debian's would conflict with it.
  command -v node >/dev/null || packages+=(nodejs)
  command -v npm >/dev/null || packages+=(npm)
fi
if [[ "${1:-}" == "--test" ]]; then
  packages+=(libgtest-dev libbenchmark-dev clang clang-format libclang-rt-14-dev tmux xvfb
             xauth xdotool imagemagick man-db desktop-file-utils time xterm mlterm kitty
             netpbm libharfbuzz-bin ffmpeg)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null 2>&1; then
    # Without root and without sudo nothing can be installed: say what to run as root.
    echo "install-deps: missing packages: ${missing[*]}" >&2
    echo "install-deps: run as root:  apt-get install --no-install-recommends ${missing[*]}" >&2
    exit 3
  fi
  sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
