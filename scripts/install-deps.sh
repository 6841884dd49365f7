#!/usr/bin/env bash
# Installs the Debian packages veldan needs that are missing, with sudo when not root.
#   install-deps.sh          what building and running need
#   install-deps.sh --test   also what the tests need
set -euo pipefail

packages=(g++ cmake ninja-build pkg-config libsdl2-dev libncurses-dev libchafa-dev libpng-dev)
if [[ "${1:-}" == "--test" ]]; then
  packages+=(libgtest-dev libbenchmark-dev clang clang-format libclang-rt-14-dev tmux xvfb
             xauth xdotool imagemagick man-db desktop-file-utils time)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
