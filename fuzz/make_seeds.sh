#!/usr/bin/env bash
# Writes the small seed corpora of the fuzz targets into fuzz/corpus/<target>/.
# Every seed is made here, byte by byte; the same script always makes the same files.
set -euo pipefail
out=$(cd "$(dirname "$0")" && pwd)/corpus

# Bytes given as numbers; each is taken modulo 256.
bytes() { for v in "$@"; do printf "\\x$(printf %02x $((v & 255)))"; done; }
u16() { bytes $(($1)) $(($1 >> 8)); }
u32() { bytes $(($1)) $(($1 >> 8)) $(($1 >> 16)) $(($1 >> 24)); }
repeat() { local n=$1; shift; for ((i = 0; i < n; i++)); do bytes "$@"; done; }
# The bytes of a block made once, written N times (long seeds stay quick to make).
#   times N < BLOCK
times() { local block; block=$(mktemp); cat >"$block"; for ((t = 0; t < $1; t++)); do cat "$block"; done; rm -f "$block"; }

# The two headers and a colour table of `entries` entries (grey ramp).
#   bmp_head WIDTH HEIGHT BITS COMPRESSION OFFBITS ENTRIES
bmp_head() {
  local w=$1 h=$2 bits=$3 comp=$4 off=$5 entries=$6
  bytes 66 77; u32 $((off + 64)); u16 0; u16 0; u32 "$off"
  u32 40; u32 "$w"; u32 "$h"; u16 1; u16 "$bits"; u32 "$comp"; u32 0; u32 0; u32 0
  u32 "$entries"; u32 0
  for ((e = 0; e < entries; e++)); do bytes $e $e $e 0; done
}

rm -rf "$out"
mkdir -p "$out"/{bmp_file,rle8_row,hidden_row,color_map,key_script}

# bmp_file: whole files of every bit count the readers know, and a few they do not.
d=$out/bmp_file
{ bmp_head 5 3 8 0 1078 256; repeat 3 1 2 3 4 5 0 0 0; } >"$d/8bit-5x3"
{ bmp_head 4 2 8 1 1078 256; bytes 2 7 0 3 1 2 3 0 0 0 3 9 1 5 0 0 0 1; } >"$d/rle8-4x2"
{ bmp_head 5 2 4 0 118 16; repeat 2 18 52 80 0; } >"$d/4bit-5x2"
{ bmp_head 33 2 1 0 62 2; repeat 2 170 85 255 0 128 0 0 0; } >"$d/1bit-33x2"
{ bmp_head 2 2 24 0 54 0; repeat 2 1 2 3 4 5 6 0 0; } >"$d/24bit-2x2"
{ bmp_head 4 2 4 2 118 16; bytes 4 17 0 0 4 34 0 1; } >"$d/rle4-4x2"
{ bmp_head 3 1 0 0 58 1; bytes 9 9 9 0; } >"$d/0bit-3x1"
{ bmp_head 2049 1 8 1 1078 256; repeat 9 255 7; bytes 0 0; } >"$d/rle8-wide"
# Longer than the file's 64 KiB read-ahead, with absolute runs across its end, and
# rows for 290 of the 300 picture rows: the last rows find no data left.
{ bmp_head 255 300 8 1 1078 256; { bytes 0 254 $(seq 1 254) 1 9 0 0; } | times 290; } \
  >"$d/rle8-past-read-ahead"
# The same with a run before each absolute run, so that an absolute run met among
# the visible pairs runs past the read-ahead's end and is applied carefully.
{ bmp_head 255 300 8 1 1078 256; { bytes 1 9 0 254 $(seq 1 254) 0 0; } | times 290; } \
  >"$d/rle8-absolute-across-read-ahead"

# rle8_row: biWidth (16 bits), then pair data.
d=$out/rle8_row
{ u16 4; bytes 2 7 0 3 1 2 3 0 0 0 3 9 1 5 0 0; } >"$d/runs-and-absolute"
{ u16 4; bytes 3 9 1 5 0 0 0 1; } >"$d/width-reached"
{ u16 2; bytes 0 2 10 20 0 0 0 1 7 0 0; } >"$d/escapes-as-absolute"
{ u16 0; bytes 255 1 255 2 0 0; } >"$d/width-0"
{ u16 2048; repeat 8 255 3; bytes 8 4 0 0; } >"$d/full-row"
{ u16 65535; bytes 0 5 1 2 3 4 5 0 4 4 0 0; } >"$d/negative-width"
# Longer than the file's 64 KiB read-ahead: rows of two-pixel runs, so that a pair
# ends right at the read-ahead's end and the next ones are read beyond it.
{ u16 2048; { repeat 1024 2 5; bytes 0 0; } | times 33; } >"$d/runs-past-read-ahead"

# hidden_row: symmetry and hide type, zScale x 500, repeatScale, patternWidth,
# width, then the bytes the depth and pattern rows are made of.
d=$out/hidden_row
ramp() { for ((i = 0; i < $1; i++)); do bytes $(((i * 37 + 11) % 256)); done; }
{ bytes 1; u16 500; u16 100; u16 100; u16 64; ramp 100; } >"$d/symm-100"
{ bytes 128; u16 1000; u16 30; u16 40; u16 333; ramp 60; } >"$d/ltr-invert"
{ bytes 2; u16 0; u16 31; u16 31; u16 12; ramp 31; } >"$d/rtl-flat-odd"
{ bytes 1; u16 500; u16 0; u16 0; u16 40; ramp 10; } >"$d/repeat-0"
{ bytes 129; u16 700; u16 65531; u16 65529; u16 50; ramp 20; } >"$d/negative"
{ bytes 129; u16 65535; u16 511; u16 511; u16 2048; ramp 255; } >"$d/invert-huge-z"

# color_map: text with CR LF, signs, hexadecimal, junk and Ctrl-Z.
d=$out/color_map
printf '255 0 0\r\n0 255 0\r\n0 0 255\r\n' >"$d/three-lines"
printf '$FF $80 -3\r\n+12 x7 300\r\n 1\t2\r\n3\r\n\x1a 9 9 9\r\n' >"$d/odd-numbers"
printf '10 20 30 comment\n40 50 60\r\r\n' >"$d/lf-only"

# key_script: plain keys, named keys, poll marks and broken braces.
d=$out/key_script
printf ' H0xQ' >"$d/plain"
printf '{poll 5}{Esc}{Enter}{#255}{{{F12}{ctrl-break}' >"$d/named"
printf '{Escape}{poll}{poll 99999999999}{#256}{' >"$d/broken"
printf 'CONUL\r\nH{Up}{pgdn}{poll 0}{Space}' >"$d/lines"
