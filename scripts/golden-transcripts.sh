#!/usr/bin/env bash
# Records what the program does for a fixed table of key scripts, so that a change meant to
# alter nothing (moving source files, renaming folders) can be shown to alter nothing:
# record with the binaries from before, record with the binaries from after, compare.
#
#   scripts/golden-transcripts.sh BINDIR OUTDIR         run every case with BINDIR/veldan
#   scripts/golden-transcripts.sh --compare DIR_A DIR_B exit 1 and name each case/file that
#                                                       differs between two recordings
#   scripts/golden-transcripts.sh --list                the cases and their key scripts
#
# BINDIR holds veldan and veldan-init. For each case OUTDIR/<case>/ gets:
#   keys.txt        the key script fed to standard input
#   transcript.txt  standard output (text frames with colours, graphics and tone lines)
#   stderr.txt      standard error
#   exit-code.txt   the exit status of the process
#   files/          a copy of every file in the working folder after the run
#   files.txt       type, mode, size and name of each of them (a copy does not show modes)
#   snapshots/      the PNG of every graphics frame
#
# What would vary from run to run is pinned, so two recordings of the same binaries are
# identical byte for byte:
#   - the random generator: VELDAN_SEED=7;
#   - the free disk space, which changes whenever anything on the machine writes: the
#     figure is given with VELDAN_FREE_BYTES (100 MiB unless a case says otherwise), so
#     the real statvfs figure is not part of the record;
#   - the environment: the program runs under env -i with only PATH and its VELDAN_*
#     variables, so a caller's DISPLAY, locale or VELDAN_GRAPHICS cannot leak in;
#   - file modes: umask 022; times of files are not recorded at all (only contents).
set -euo pipefail
export LC_ALL=C

usage() {
  sed -n '6,9p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

# The cases: name | free bytes ("-" for 100 MiB) | setup run in the folder first ("-" for
# none) | key script. Fields are trimmed and may not hold "|", so a key script starts with
# "x" for the title screen rather than a blank, and {Enter} stands for a line feed. A
# script that should end normally quits at the menu; the others end as their name says.
read -r -d '' CASES <<'EOF' || true
menu-quit-q               | - | - | xq
menu-quit-esc             | - | - | x{Esc}
menu-quit-ctrl-c          | - | - | x{Ctrl-C}
menu-unknown-key          | - | - | x?yq
menu-extended-key         | - | - | x{F1}{Up}q
keys-unknown-name         | - | - | x{Nope}q
keys-codes                | - | - | {#32}{#83}{#76}{#113}
free-space-none           | 0 | - | xq
free-space-799k           | 818175 | - | xq
free-space-800k           | 819200 | - | xq
free-space-huge           | 109951162777600 | - | xq
h-mode-0                  | - | - | xH0Mxq
h-mode-1                  | - | - | xH1Mxq
h-mode-2                  | - | - | xH2Mxq
h-mode-3                  | - | - | xH3Mxq
h-mode-4                  | - | - | xH4Mxq
h-mode-5                  | - | - | xH5Mxq
h-mode-6                  | - | - | xH6Mxq
h-mode-default-enter      | - | - | xH{Enter}Mxq
h-mode-not-a-mode-key     | - | - | xH9Mxq
h-mode-kept-for-next      | - | - | xH0MxH{Enter}Mxq
h-same-file-refused       | - | - | xCOTORUS.BMP{Enter}Hxq
h-too-wide-refused        | - | wide_bmp WIDE.BMP 2100 | xCIWIDE.BMP{Enter}Hxq
h-widest-allowed          | - | wide_bmp WIDE.BMP 2048 | xCIWIDE.BMP{Enter}H{Enter}Mxq
sym-ltr-normal            | - | - | xSLH{Enter}Mxq
sym-symm-normal           | - | - | xSSH{Enter}Mxq
sym-rtl-normal            | - | - | xSRH{Enter}Mxq
sym-ltr-invert            | - | - | xSLTIH{Enter}Mxq
sym-symm-invert           | - | - | xSSTIH{Enter}Mxq
sym-rtl-invert            | - | - | xSRTIH{Enter}Mxq
settings-sym-hide-keys    | - | - | xSLSRSSSxTITNTxq
settings-number-entry     | - | - | xZabc{Enter}0.5{Enter}R10{Enter}R500{Enter}R50{Enter}Z-1{Enter}Z2.5{Enter}q
z-half                    | - | - | xZ0.5{Enter}H{Enter}Mxq
z-flat                    | - | - | xZ0{Enter}H{Enter}Mxq
z-max                     | - | - | xZ2{Enter}H{Enter}Mxq
r-min                     | - | - | xR30{Enter}H{Enter}Mxq
r-50                      | - | - | xR50{Enter}H{Enter}Mxq
z-r-clamped               | - | - | xZ3{Enter}R10{Enter}H{Enter}Mxq
z-r-invert-rtl-mode-0     | - | - | xZ1.5{Enter}R64{Enter}SRTIH0Mxq
esc-during-depth-map      | - | - | xH{Enter}{poll 20}{Esc}Mxq
esc-during-hidden-rows    | - | - | xH{Enter}{poll 700}{Esc}Mxq
esc-first-row-mode-0      | - | - | xH0{poll 0}{Esc}Mxq
esc-during-display        | - | - | xDI{Enter}{poll 100}{Esc}xq
palette-none              | - | - | xH{Enter}xq
palette-0                 | - | - | xH{Enter}0xq
palette-1                 | - | - | xH{Enter}1xq
palette-2                 | - | - | xH{Enter}2xq
palette-3                 | - | - | xH{Enter}3xq
palette-4                 | - | - | xH{Enter}4xq
palette-5                 | - | - | xH{Enter}5xq
palette-6                 | - | - | xH{Enter}6xq
palette-7                 | - | - | xH{Enter}7xq
palette-8                 | - | - | xH{Enter}8xq
palette-all-keys          | - | - | xH{Enter}012345678MOmoxq
palette-m                 | - | - | xH{Enter}Mxq
palette-o-after-h         | - | - | xH{Enter}Oxq
palette-carries-to-next-h | - | - | xH{Enter}5xH{Enter}xq
palette-extended-key-ends | - | - | xH{Enter}O{F1}qq
display-input             | - | - | xDI{Enter}xq
display-input-mode-0      | - | - | xDI0xq
display-input-palettes    | - | - | xDI{Enter}3MOxq
display-pattern           | - | - | xDP{Enter}Oxq
display-output-not-made   | - | - | xDOxq
display-output-after-h    | - | - | xH{Enter}MxDO{Enter}Oxq
display-colormap          | - | - | xDC{Enter}xq
display-colormap-mode-2   | - | - | xDC2xq
display-file-kind-keys    | - | - | xD{Down}zI{Enter}xq
info-input                | - | - | xIIxyq
info-pattern              | - | - | xIPxyq
info-output-not-made      | - | - | xIOxq
info-output-after-h       | - | - | xH{Enter}MxIOxyq
info-colormap             | - | - | xICxq
gen-doughnut              | - | - | xGI2Dxq
gen-sphere                | - | - | xGI0Sxq
gen-pyramid               | - | - | xGI1Pxq
gen-waves                 | - | - | xGI3Wxq
gen-columns               | - | - | xGI5Cxq
gen-test-pattern          | - | - | xGI4Txq
gen-message               | - | - | xGI0MHello, VELDAN!{Enter}xq
gen-message-empty         | - | - | xGI1M{Enter}xq
gen-message-long          | - | - | xGI0MA message much longer than the screen is wide{Enter}xq
gen-shape-mode-6          | - | - | xGI6Dxq
gen-shape-not-a-shape-key | - | - | xGI0?xq
gen-depth-then-hide       | - | - | xGI0SxH{Enter}Mxq
gen-pattern               | - | - | xGP0xq
gen-pattern-mode-2        | - | - | xGP2xq
gen-pattern-then-hide     | - | - | xGP0xR{Enter}100{Enter}H{Enter}Oxq
gen-colormap              | - | - | xGC0xq
gen-colormap-then-hide    | - | - | xGC0xH{Enter}Mxq
gen-output                | - | - | xGO{Enter}Mxq
gen-all-then-hide         | - | - | xGI0WxGP0xGC0xGO{Enter}MxDOOxIOxyq
change-input-listing      | - | long_names | xCItorus2.bmp{Enter}H{Enter}Mxq
change-input-missing      | - | - | xCIXX.BMP{Enter}q
change-input-default      | - | - | xCI{Enter}q
change-pattern            | - | - | xCPTORUS.BMP{Enter}R200{Enter}H{Enter}Oxq
change-pattern-missing    | - | - | xCPNONE.BMP{Enter}q
change-output             | - | - | xCOOUT.BMP{Enter}H{Enter}MxDO{Enter}xq
change-output-nul         | - | - | xCOnul{Enter}H{Enter}Mxq
change-output-default     | - | - | xCOOUT.BMP{Enter}CO{Enter}H{Enter}Mxq
change-colormap           | - | - | xGC0xCCVEL1.MAP{Enter}H{Enter}Mxq
change-colormap-missing   | - | - | xCCNONE.MAP{Enter}H{Enter}Mxq
start-no-sample-files     | - | rm TORUS.BMP PT1.BMP VEL1.MAP | xq
start-lower-case-names    | - | lower_case_names | xH{Enter}Mxq
err-input-missing         | - | rm TORUS.BMP | xH
err-input-changed-missing | - | - | xCIXX{Enter}H
err-input-missing-info    | - | rm TORUS.BMP | xII
err-pattern-folder        | - | rm PT1.BMP; mkdir PT1.BMP | xq
err-pattern-short         | - | head -c 40 TORUS.BMP >PT1.BMP | xq
err-display-nul-output    | - | - | xCOnul{Enter}H{Enter}MxDO
err-output-no-folder      | - | - | xCOnodir/x.bmp{Enter}H{Enter}
err-driver-missing        | - | rm SVGA256.BGI | xq
err-driver-not-ours       | - | echo not a driver >SVGA256.BGI | xH{Enter}
break-at-title            | - | - | {Ctrl-Break}
break-at-menu             | - | - | x{Ctrl-Break}
break-in-number-entry     | - | - | xZ0.{Ctrl-Break}
break-during-hidden-rows  | - | - | xH{Enter}MxH{Enter}{poll 600}{Ctrl-Break}
break-in-palette-keys     | - | - | xH{Enter}3{Ctrl-Break}
exhausted-empty-script    | - | - |
exhausted-at-menu         | - | - | x
exhausted-at-video-modes  | - | - | xH
exhausted-at-palette-keys | - | - | xH{Enter}
exhausted-in-name-entry   | - | - | xCIPT
EOF

# Setup helpers, called from the setup column.

# wide_bmp NAME WIDTH: an 8-bit uncompressed BMP of one row WIDTH pixels wide, grey ramp
# colour table; wider than 2048 it must be refused before any file is made.
wide_bmp() {
  local name=$1 width=$2 row=$((($2 + 3) / 4 * 4)) i
  # shellcheck disable=SC2059  # the format is the escape that makes the byte
  byte() { printf "\\x$(printf %02x $(($1 & 255)))"; }
  le32() { byte "$1"; byte $(($1 >> 8)); byte $(($1 >> 16)); byte $(($1 >> 24)); }
  {
    printf 'BM'; le32 $((1078 + row)); le32 0; le32 1078                  # file header
    le32 40; le32 "$width"; le32 1; printf '\x01\x00\x08\x00'; le32 0   # info header
    le32 "$row"; le32 0; le32 0; le32 256; le32 0
    for ((i = 0; i < 256; i++)); do byte $i; byte $i; byte $i; byte 0; done
    for ((i = 0; i < row; i++)); do byte $((i * 7)); done
  } >"$name"
}

# long_names: names the C listing must show (any letter case) and names it must not
# (longer than 8.3, two dots, a leading dot).
long_names() {
  cp TORUS.BMP torus2.bmp
  cp TORUS.BMP Mixed.Bmp
  cp TORUS.BMP VERYLONGNAME.BMP
  cp TORUS.BMP A.B.BMP
  cp TORUS.BMP .DOT.BMP
  cp TORUS.BMP LONG.BMPX
}

# lower_case_names: the start files in lower case are found as well.
lower_case_names() {
  local f
  for f in TORUS.BMP PT1.BMP VEL1.MAP; do mv "$f" "${f,,}"; done
}

trim() {
  local s=$1
  s=${s#"${s%%[! ]*}"}
  printf '%s' "${s%"${s##*[! ]}"}"
}

# cases: one line per case, "name<TAB>free<TAB>setup<TAB>keys", fields trimmed.
cases() {
  local line name free setup keys
  while IFS= read -r line; do
    [[ -z "${line// /}" ]] && continue
    IFS='|' read -r name free setup keys <<<"$line"
    printf '%s\t%s\t%s\t%s\n' "$(trim "$name")" "$(trim "$free")" "$(trim "$setup")" "$(trim "$keys")"
  done <<<"$CASES"
}

record() {
  local bindir outdir
  bindir=$(realpath -- "$1")
  outdir=$(realpath -m -- "$2")
  [[ -x "$bindir/veldan" && -x "$bindir/veldan-init" ]] ||
    { echo "golden-transcripts: $bindir has no veldan and veldan-init" >&2; exit 2; }
  # Clear only a folder this script made (or an empty one), never anything else.
  if [[ -e "$outdir" ]]; then
    if [[ -f "$outdir/.golden-transcripts" || -z "$(ls -A "$outdir")" ]]; then
      rm -rf -- "$outdir"
    else
      echo "golden-transcripts: $outdir exists and is not a recording; not touching it" >&2
      exit 2
    fi
  fi
  mkdir -p "$outdir"
  : >"$outdir/.golden-transcripts"

  umask 022
  work=$(mktemp -d)
  trap 'rm -rf -- "${work:-}"' EXIT

  local name free setup keys dir out rc count=0 start=$SECONDS
  while IFS=$'\t' read -r name free setup keys; do
    dir=$work/$name/folder
    out=$outdir/$name
    [[ ! -e "$out" ]] || { echo "golden-transcripts: case $name is in the table twice" >&2; exit 1; }
    mkdir -p "$work/$name/snapshots" "$out"
    "$bindir/veldan-init" "$dir" >/dev/null
    # The setup runs in a subshell of its own so that a failing one stops the recording
    # instead of running the program on the wrong folder.
    if [[ "$setup" != "-" ]]; then
      (cd "$dir" && eval "$setup") || { echo "golden-transcripts: setup of $name failed" >&2; exit 1; }
    fi
    [[ "$free" == "-" ]] && free=104857600
    printf '%s' "$keys" >"$out/keys.txt"
    rc=0
    (cd "$dir" && exec env -i PATH="$PATH" VELDAN_DISPLAY=headless VELDAN_SEED=7 \
      VELDAN_COLORS=1 VELDAN_FREE_BYTES="$free" VELDAN_SNAPSHOTS="$work/$name/snapshots" \
      "$bindir/veldan" <"$out/keys.txt" >"$out/transcript.txt" 2>"$out/stderr.txt") || rc=$?
    echo "$rc" >"$out/exit-code.txt"
    cp -a "$dir" "$out/files"
    # Sizes of folders depend on the file system, not on the program: files only.
    (cd "$dir" && find . -mindepth 1 \( -type d -printf '%y %m - %P\n' \) -o -printf '%y %m %s %P\n' |
      sort -k4) >"$out/files.txt"
    cp -a "$work/$name/snapshots" "$out/snapshots"
    rm -rf -- "${work:?}/$name"
    count=$((count + 1))
  done < <(cases)
  echo "golden-transcripts: $count cases recorded in $outdir ($((SECONDS - start)) s)"
}

compare() {
  local a=${1%/} b=${2%/}
  [[ -f "$a/.golden-transcripts" && -f "$b/.golden-transcripts" ]] ||
    { echo "golden-transcripts: $a and $b must both be recordings" >&2; exit 2; }
  local report
  # diff -r sees files only on one side as well as changed ones, in every case folder.
  if report=$(diff -rq -- "$a" "$b"); then
    echo "golden-transcripts: $a and $b are identical ($(find "$a" -mindepth 1 -maxdepth 1 -type d | wc -l) cases)"
    return 0
  fi
  echo "golden-transcripts: $a and $b differ:"
  local line file
  while IFS= read -r line; do
    if [[ "$line" =~ ^Files\ (.*)\ and\ (.*)\ differ$ ]]; then
      file=${BASH_REMATCH[1]#"$a"/}
      echo "  differs: $file"
      # A text record shows its first changed lines; pictures and BMPs only their name.
      case "$file" in
        *.txt) diff -u -- "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" | sed -n '3,20p' | sed 's/^/      /' || true ;;
      esac
    else
      echo "  $line"
    fi
  done <<<"$report"
  return 1
}

case "${1:-}" in
  --compare)
    [[ $# -eq 3 ]] || usage
    compare "$2" "$3"
    ;;
  --list)
    [[ $# -eq 1 ]] || usage
    cases | awk -F'\t' '{ printf "%-26s %s\n", $1, $4 }'
    ;;
  -*|"")
    usage
    ;;
  *)
    [[ $# -eq 2 ]] || usage
    record "$1" "$2"
    ;;
esac
