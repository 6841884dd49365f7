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

# The renderer's readers. bmp_rows starts from the BMP files above and two more; the
# others from small files of each kind made here (PNG chunks with python3's zlib, the
# markers of a tiny JPEG by hand).
mkdir -p "$out"/{bmp_rows,pnm_rows,png_rows,jpeg_rows}
cp "$out"/bmp_file/* "$out/bmp_rows/"
d=$out/bmp_rows
{ bytes 66 77; u32 0; u32 0; u32 26; u32 12; u16 2; u16 2; u16 1; u16 24; repeat 2 1 2 3 4 5 6 0 0; } >"$d/os2-24bit-2x2"
{ bytes 66 77; u32 0; u32 0; u32 66; u32 40; u32 2; u32 -2; u16 1; u16 16; u32 3; u32 0; u32 0; u32 0; u32 0; u32 0
  u32 0xF800; u32 0x07E0; u32 0x001F; repeat 2 1 2 3 4; } >"$d/bitfields-16-topdown"
d=$out/pnm_rows
printf 'P2\n3 2\n15\n0 5 10\n15 3 # note\n 7\n' >"$d/plain-pgm"
{ printf 'P6\n2 2\n65535\n'; repeat 4 1 2 3 4 5 6; } >"$d/ppm-16bit"
{ printf 'P7\nWIDTH 2\nHEIGHT 1\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n'; bytes 1 2 3 4 5 6 7 8; } >"$d/pam-rgba"
{ printf 'P4\n9 2\n'; bytes 255 128 0 127; } >"$d/pbm"
python3 - "$out" <<'PY'
import struct, sys, zlib
out = sys.argv[1]
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
def png(width, height, depth, color, rows, extra=b"", interlace=0):
    head = struct.pack(">IIBBBBB", width, height, depth, color, 0, 0, interlace)
    raw = b"".join(b"\0" + r for r in rows)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + extra + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")
seeds = {
    "grey8": png(3, 2, 8, 0, [b"\0\x7f\xff", b"\x10\x20\x30"]),
    "grey1": png(9, 1, 1, 0, [b"\xaa\x80"]),
    "grey16": png(2, 1, 16, 0, [b"\x12\x34\xff\xff"]),
    "palette4": png(3, 1, 4, 3, [b"\x01\x20"], chunk(b"PLTE", bytes(range(9)))),
    "rgba": png(1, 2, 8, 6, [b"\1\2\3\4", b"\5\6\7\x08"]),
    "rgb-interlaced": png(3, 3, 8, 2, [bytes(9)] * 3, interlace=1),
}
for name, data in seeds.items():
    open(f"{out}/png_rows/{name}", "wb").write(data)
# The smallest baseline JPEG headers: SOI, a quantisation table, a 1x1 grey frame, a
# Huffman table, the scan, EOI: enough for the decoder's every marker path.
dqt = b"\xff\xdb" + struct.pack(">H", 67) + b"\0" + bytes([1] * 64)
sof = b"\xff\xc0" + struct.pack(">HBHHB", 11, 8, 1, 1, 1) + b"\1\x11\0"
dht = b"\xff\xc4" + struct.pack(">H", 20) + b"\0" + bytes([1] + [0] * 15) + b"\0"
sos = b"\xff\xda" + struct.pack(">HB", 8, 1) + b"\1\0" + b"\0\x3f\0"
open(f"{out}/jpeg_rows/grey-1x1", "wb").write(b"\xff\xd8" + dqt + sof + dht + sos + b"\0" + b"\xff\xd9")
open(f"{out}/jpeg_rows/header-only", "wb").write(b"\xff\xd8" + dqt + sof)
PY

# hsr_row: cross-eyed in bit 0, zScale x 16384, repeat, width, then the depth bytes.
mkdir -p "$out/hsr_row"
d=$out/hsr_row
{ bytes 0; u16 16384; u16 100; u16 640; bytes 0 0 0 0 30 30 30 30; } >"$d/steps"
{ bytes 1; u16 16384; u16 100; u16 640; bytes 0 0 0 0 30 30 30 30; } >"$d/steps-cross-eyed"
{ bytes 0; u16 65535; u16 1; u16 64; ramp 64; } >"$d/repeat-1-deep"
{ bytes 1; u16 8192; u16 37; u16 4096; ramp 255; } >"$d/wide-odd-repeat"

# reveal: small hidden images (a strip at separation 9 standing over a plane at 12)
# in grey, true colour and indexed colour, and the readers' seeds. The last byte of
# each picture gives the reveal's settings.
mkdir -p "$out/reveal"
cp "$out"/pnm_rows/* "$out"/png_rows/* "$out/reveal/"
python3 - "$out/reveal" <<'PY'
import struct, sys
out = sys.argv[1]
width, height = 72, 16
def row(y):
    r = [(x * 73 + y * 151 + (x * x) % 17) % 256 for x in range(width)]
    for x in range(12, width):
        r[x] = r[x - (9 if 30 <= x < 50 else 12)]
    return r
rows = [row(y) for y in range(height)]
open(f"{out}/grey-strip.pgm", "wb").write(b"P5\n%d %d\n255\n" % (width, height) + bytes(v for r in rows for v in r))
rgb = bytes(c for r in rows for v in r for c in (v, (v * 7) % 256, 255 - v))
open(f"{out}/colour-strip.ppm", "wb").write(b"P6\n%d %d\n255\n" % (width, height) + rgb)
# An 8-bit BMP, rows bottom-up, a grey colour table.
pixels = b"".join(bytes(r) for r in reversed(rows))
head = struct.pack("<2sIHHI", b"BM", 54 + 1024 + len(pixels), 0, 0, 54 + 1024)
info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(pixels), 0, 0, 256, 0)
table = b"".join(bytes([i, i, i, 0]) for i in range(256))
open(f"{out}/indexed-strip.bmp", "wb").write(head + info + table + pixels)
PY

# generated_pattern: the names of the patterns the renderer makes, good and bad.
mkdir -p "$out/generated_pattern"
n=0
for name in noise=pink noise=white,grey noise=brown,gray noise=red noise=pink, dots=8 dots=256 \
  dots=0 dots=8x PT1.BMP; do
  n=$((n + 1))
  printf '%s' "$name" >"$out/generated_pattern/name-$n"
done

# stl_model, obj_model, ply_model: a tetrahedron in every form each reader knows.
mkdir -p "$out"/{stl_model,obj_model,ply_model}
python3 - "$out" <<'PY'
import struct, sys
out = sys.argv[1]
v = [(0, 0, 0), (1, 0, 0), (0, 1, 0), (0, 0, 1)]
f = [(0, 2, 1), (0, 1, 3), (0, 3, 2), (1, 2, 3)]
def stl(header):
    body = b"".join(struct.pack("<3f", 0, 0, 0) + b"".join(struct.pack("<3f", *v[i]) for i in t) + b"\0\0" for t in f)
    return header.ljust(80, b" ") + struct.pack("<I", len(f)) + body
open(f"{out}/stl_model/binary", "wb").write(stl(b"tetrahedron"))
open(f"{out}/stl_model/binary-solid", "wb").write(stl(b"solid tetrahedron"))
ascii = "solid t\n" + "".join("facet normal 0 0 0\n outer loop\n" + "".join(" vertex %g %g %g\n" % v[i] for i in t) + " endloop\nendfacet\n" for t in f) + "endsolid t\n"
open(f"{out}/stl_model/ascii", "w").write(ascii)
obj = "".join("v %g %g %g\n" % p for p in v) + "vn 0 0 1\nf 1/1/1 3/1/1 2/1/1\nf -4 -3 -1\nf 1 4 3 2\n"
open(f"{out}/obj_model/tetrahedron", "w").write(obj)
head = "ply\nformat %s 1.0\nelement vertex 4\nproperty float x\nproperty float y\nproperty float z\nproperty uchar red\nelement face 4\nproperty list uchar int vertex_indices\nelement extra 1\nproperty list ushort double values\nend_header\n"
body = "".join("%g %g %g 9\n" % p for p in v) + "".join("3 %d %d %d\n" % t for t in f) + "2 0.5 1.5\n"
open(f"{out}/ply_model/ascii", "w").write(head % "ascii" + body)
for name, order in (("binary_little_endian", "<"), ("binary_big_endian", ">")):
    b = b"".join(struct.pack(order + "3fB", *p, 9) for p in v) + b"".join(struct.pack(order + "B3i", 3, *t) for t in f) + struct.pack(order + "H2d", 2, 0.5, 1.5)
    open(f"{out}/ply_model/{name}", "wb").write((head % name).encode() + b)
PY

# Depth videos: tiny grey ones in H.264 (MP4), VP9 (WebM) and H.264 (MKV), and 16-bit grey
# in FFV1 (MKV), as a depth camera gives.
mkdir -p "$out/video_frames"
for ext in mp4 webm mkv; do
  codec=libx264
  [[ $ext == webm ]] && codec=libvpx-vp9
  ffmpeg -v error -y -f lavfi -i "testsrc=s=16x12:r=5:d=0.6,format=gray" -c:v "$codec" \
    "$out/video_frames/seed.$ext"
done
ffmpeg -v error -y -f lavfi -i "testsrc=s=18x10:r=5:d=0.4" -pix_fmt gray16le -c:v ffv1 \
  "$out/video_frames/grey16.mkv"

# depth_frames: a flags byte (bit 0 a video, bits 1-2 the depth mode, bit 3 hsr), then
# files as a 16-bit length and their bytes: pictures in sequence, of one size and depth
# and not, and the depth videos above.
mkdir -p "$out/depth_frames"
python3 - "$out" <<'PY'
import struct, sys, zlib
out = sys.argv[1]
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
def png16(width, height, samples):
    head = struct.pack(">IIBBBBB", width, height, 16, 0, 0, 0, 0)
    rows = [b"\0" + b"".join(struct.pack(">H", samples[y * width + x]) for x in range(width)) for y in range(height)]
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(b"".join(rows))) + chunk(b"IEND", b"")
def pgm(width, height, maxval, samples):
    size = ">H" if maxval > 255 else "B"
    return b"P5\n%d %d\n%d\n" % (width, height, maxval) + b"".join(struct.pack(size, v) for v in samples)
def ramp(width, height, low, high, shift):
    return [low + ((x + shift) * 7 + y * 3) % (high - low + 1) for y in range(height) for x in range(width)]
def seed(flags, files):
    return bytes([flags]) + b"".join(struct.pack("<H", len(f)) + f for f in files)
seeds = {
    "pgm8-three": seed(0, [pgm(6, 4, 255, ramp(6, 4, 0, 255, s)) for s in range(3)]),
    "pgm16-range": seed(0, [pgm(6, 4, 65535, ramp(6, 4, 1000, 1100 + 100 * s, s)) for s in range(2)]),
    "png16-two": seed(0, [png16(5, 3, ramp(5, 3, 300 * s, 40000, s)) for s in range(2)]),
    "png16-flat": seed(8, [png16(4, 2, [777] * 8)] * 2),
    "sizes-differ": seed(0, [pgm(6, 4, 255, ramp(6, 4, 0, 99, 0)), pgm(5, 4, 255, ramp(5, 4, 0, 99, 0))]),
    "depths-differ": seed(0, [pgm(6, 4, 65535, ramp(6, 4, 0, 9999, 0)), pgm(6, 4, 255, ramp(6, 4, 0, 99, 0))]),
    "colour-luma": seed(6, [b"P6\n2 2\n255\n" + bytes(range(12))] * 2),
    "indexed": seed(2, [open(f"{out}/reveal/indexed-strip.bmp", "rb").read()] * 2),
}
for name in ("grey16.mkv", "seed.mp4", "seed.webm"):
    seeds["video-" + name] = seed(1 if name != "seed.mp4" else 9, [open(f"{out}/video_frames/{name}", "rb").read()])
for name, data in seeds.items():
    open(f"{out}/depth_frames/{name}", "wb").write(data)
PY
