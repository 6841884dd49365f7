#!/usr/bin/env bash
# Fails when a C or C++ file of the source tree differs from what clang-format makes
# of it (.clang-format at the top), naming each such file and place.
# Usage: check-format.sh [TOP [CLANG_FORMAT]]
set -euo pipefail
top=${1:-$(cd "$(dirname "$0")/.." && pwd)}
format=${2:-clang-format}
cd "$top"

mapfile -d '' files < <(find src tools tests bench fuzz -type f \
  \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print0 | sort -z)
if ((${#files[@]} == 0)); then
  echo "check-format: no source files under $top" >&2
  exit 1
fi
if ! "$format" --dry-run -Werror "${files[@]}"; then
  echo "check-format: run '$format -i' on the files above" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files formatted"
