#!/usr/bin/env bash
# How well --reveal reads pictures with no hint: three depth maps of 640x480 (TORUS.BMP's
# indices, --shape sphere, and 14 random rectangles of depth 8..40 on 0) hidden with
# -p random --seed 5 -r 100 -z 1 --caption none in each symmetry (ltr, symm, rtl), with
# the classic links, --algorithm hsr and --oversample 4; pamstereogram's pictures of the
# same maps; and the program's PT1.BMP as pattern at -r 100 in each symmetry, revealed
# with -s as made. Each revealed with no -s and no -r (but the PT1 cases) and measured by
# Pearson's r against the true depth over the picture less 100 pixels at each side.
#
#   bench/reveal_quality.sh [BUILD_DIR] [JOBS]     defaults: build-release, 3 at a time
#
# With SYMMETRY_TOO=1 in the environment, each classic and oversampled picture is also
# revealed with -s as made: what placing the depths right is worth.
#
# Then a ramp's smoothness without and with --oversample 4, revealed with no hint.
#
# Prints one line a picture: its name, r, and what the reveal said it found; the 27,
# pamstereogram's and the PT1 cases' least r; the ramp's figures. Exit status 3 when a
# bar is missed (the 27 at 0.95, pamstereogram's at 0.98, PT1's at 0.95, the ramp with
# --oversample 4 at most half the deviation without).
set -euo pipefail

build=$(cd "${1:-build-release}" && pwd)
jobs=${2:-3}
render=$build/veldan-render
init=$build/veldan-init
for bin in "$render" "$init"; do
  [[ -x $bin ]] || { echo "missing $bin (build the targets veldan-render veldan-init)" >&2; exit 2; }
done
peer=$(command -v pamstereogram || true)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$init" . > /dev/null

# A Netpbm picture's first channel (grey, or a PPM's red), as the scripts below read it.
cat > netpbm.py <<'PY'
def grey(name):
    data = open(name, "rb").read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    at += 1
    w, h = int(fields[1]), int(fields[2])
    step = 3 if fields[0] == b"P6" else 1
    return w, h, data[at::step]
PY

# The true depths as PGM: TORUS.BMP's indices (8-bit BMP, rows bottom-up), the sphere
# the renderer draws, and the steps.
"$render" --shape sphere -p random -o x.ppm --save-depth sphere.ppm -q
"$render" --shape doughnut --size 800x600 -p random -o x.ppm --save-depth doughnut.ppm -q
python3 - <<'PY'
import random, struct
import netpbm

def write_pgm(name, w, h, rows, maxval=255):
    with open(name, "wb") as f:
        f.write(b"P5\n%d %d\n%d\n" % (w, h, maxval))
        for r in rows:
            f.write(bytes(r))

def read_ppm_red(name):
    w, h, px = netpbm.grey(name)
    return w, h, [list(px[y * w:(y + 1) * w]) for y in range(h)]

def read_bmp8(name):  # 8-bit indices, plain or RLE8, top row first
    bmp = open(name, "rb").read()
    offset = struct.unpack_from("<I", bmp, 10)[0]
    w, h = struct.unpack_from("<ii", bmp, 18)
    compression = struct.unpack_from("<I", bmp, 30)[0]
    rows = [[0] * w for _ in range(h)]
    if compression == 0:
        stride = (w + 3) // 4 * 4
        for y in range(h):
            at = offset + y * stride
            rows[h - 1 - y] = list(bmp[at:at + w])
        return w, h, rows
    at, x, y = offset, 0, 0
    while at + 1 < len(bmp) and y < h:
        n, v = bmp[at], bmp[at + 1]
        at += 2
        if n > 0:
            for _ in range(n):
                if x < w:
                    rows[h - 1 - y][x] = v
                x += 1
        elif v == 0:
            x, y = 0, y + 1
        elif v == 1:
            break
        elif v == 2:
            x, y = x + bmp[at], y + bmp[at + 1]
            at += 2
        else:
            for k in range(v):
                if x < w:
                    rows[h - 1 - y][x] = bmp[at + k]
                x += 1
            at += v + (v & 1)
    return w, h, rows

w, h, rows = read_bmp8("TORUS.BMP")
write_pgm("torus.pgm", w, h, rows)
for name in ("sphere", "doughnut"):
    w, h, rows = read_ppm_red(name + ".ppm")
    write_pgm(name + ".pgm", w, h, rows)

rng = random.Random(7)
w, h = 640, 480
rows = [[0] * w for _ in range(h)]
for _ in range(14):
    rw, rh = rng.randint(50, 200), rng.randint(40, 160)
    x0, y0 = rng.randint(0, w - rw), rng.randint(0, h - rh)
    d = rng.randint(8, 40)
    for y in range(y0, y0 + rh):
        for x in range(x0, x0 + rw):
            rows[y][x] = d
write_pgm("steps.pgm", w, h, rows)

# pamstereogram's inputs: the same maps, their nearest at its nearest.
for name in ("torus", "sphere", "steps"):
    data = open(name + ".pgm", "rb").read()
    header, px = data.split(b"\n255\n", 1)
    with open(name + "-pam.pgm", "wb") as f:
        f.write(header + b"\n%d\n" % max(px) + px)
PY

cat > pearson.py <<'PY'
import sys
from netpbm import grey
w, h, a = grey(sys.argv[1])
_, _, b = grey(sys.argv[2])
margin = 100
n = sa = sb = saa = sbb = sab = 0
for y in range(h):
    for x in range(margin, w - margin):
        i = y * w + x
        p, q = a[i], b[i]
        n += 1; sa += p; sb += q; saa += p * p; sbb += q * q; sab += p * q
cov = sab - sa * sb / n
print("%.4f" % (cov / ((saa - sa * sa / n) * (sbb - sb * sb / n)) ** 0.5))
PY

# One case: NAME TRUTH REVEAL-ARGS -- MAKE-COMMAND...; prints "NAME r found".
cat > case.sh <<'SH'
#!/usr/bin/env bash
set -euo pipefail
name=$1 truth=$2 hint=$3
shift 3
"$@" > /dev/null 2> "$name.log" || { echo "$name: not made: $(cat "$name.log")"; exit 0; }
found=$("$RENDER" --reveal "$name.ppm" -o "$name.out.pgm" -v $hint 2>&1 | sed -n 's/.* s, //p')
r=$(python3 pearson.py "$truth" "$name.out.pgm")
# With SYMMETRY_TOO set, the same picture revealed with -s as made as well.
if [[ -n ${SYMMETRY_TOO:-} && $name =~ -(ltr|symm|rtl)-(classic|over4)$ ]]; then
  "$RENDER" --reveal "$name.ppm" -o "$name.as-made.pgm" -q -s "${BASH_REMATCH[1]}"
  r="$r (-s as made $(python3 pearson.py "$truth" "$name.as-made.pgm"))"
fi
printf '%-26s %s  %s\n' "$name" "$r" "$found"
SH
chmod +x case.sh
export RENDER=$render

{
  for map in torus sphere steps; do
    for s in ltr symm rtl; do
      base=("$render" "$map.pgm" -p random --seed 5 -r 100 -z 1 --caption none -s "$s" -q)
      echo "$map-$s-classic $map.pgm '' ${base[*]} -o $map-$s-classic.ppm"
      echo "$map-$s-hsr $map.pgm '' ${base[*]} --algorithm hsr -o $map-$s-hsr.ppm"
      echo "$map-$s-over4 $map.pgm '' ${base[*]} --oversample 4 -o $map-$s-over4.ppm"
    done
  done
  if [[ -n $peer ]]; then
    for map in torus sphere steps; do
      echo "$map-pamstereogram $map.pgm '' sh -c '$peer -dpi 80 -color $map-pam.pgm > $map-pamstereogram.ppm'"
    done
  fi
  for map in torus doughnut steps; do
    for s in ltr symm rtl; do
      echo "$map-$s-PT1 $map.pgm '-s $s' $render $map.pgm -p PT1.BMP -r 100 -z 1 --caption none -s $s -q -o $map-$s-PT1.ppm"
    done
  done
} > cases.txt
xargs -P "$jobs" -L 1 ./case.sh < cases.txt | sort > table.txt
cat table.txt

# The ramp: 1000x120, 0..255 across, -z 0.25 -r 200, random dots of 200x100 and a
# true-colour noise tile of that size; each row's RMS from its straight line over
# x = 200..799, the median over the rows, without and with --oversample 4.
python3 - <<'PY'
import random
with open("ramp.pgm", "wb") as f:
    f.write(b"P5\n1000 120\n255\n" + bytes(min(255, x * 256 // 1000) for x in range(1000)) * 120)
rng = random.Random(1)
with open("noise.ppm", "wb") as f:
    f.write(b"P6\n200 100\n255\n" + bytes(rng.randrange(256) for _ in range(3 * 200 * 100)))
PY
cat > row_rms.py <<'PY'
import sys, statistics
data = open(sys.argv[1], "rb").read()
header, px = data.split(b"\n255\n", 1)
w, h = map(int, header.split()[1:3])
step = 3 if header.startswith(b"P6") else 1
rms = []
for y in range(h):
    xs = range(200, w - 200)
    vs = [px[step * (y * w + x)] for x in xs]
    n = len(vs); sx = sum(xs); sy = sum(vs)
    sxx = sum(x * x for x in xs); sxy = sum(x * v for x, v in zip(xs, vs))
    k = (sxy - sx * sy / n) / (sxx - sx * sx / n); b = (sy - k * sx) / n
    rms.append((sum((v - k * x - b) ** 2 for x, v in zip(xs, vs)) / n) ** 0.5)
print("%.3f" % statistics.median(rms))
PY
ramp_status=0
for pattern in random=200x100 noise.ppm; do
  for n in 1 4; do
    "$render" ramp.pgm -p "$pattern" --seed 5 -r 200 -z 0.25 --oversample "$n" -o ramp.ppm -q
    "$render" --reveal ramp.ppm -o ramp.out.pgm -q
    rms[$n]=$(python3 row_rms.py ramp.out.pgm)
  done
  printf 'ramp, -p %s: row RMS from a line %s without, %s with --oversample 4\n' \
    "$pattern" "${rms[1]}" "${rms[4]}"
  if (( $(echo "${rms[4]} > 0.5 * ${rms[1]}" | bc -l) )); then ramp_status=3; fi
done

status=$ramp_status
least() {  # pattern bar label
  local r
  r=$(grep -E "$1" table.txt | awk '{ print $2 }' | sort -g | head -1)
  [[ -n $r ]] || return 0
  printf '%s: least r %s (bar %s)\n' "$3" "$r" "$2"
  if (( $(echo "$r < $2" | bc -l) )); then status=3; fi
}
least '(classic|hsr|over4) ' 0.95 "the 27 pictures"
least 'pamstereogram' 0.98 "pamstereogram's"
least 'PT1' 0.95 "PT1.BMP, -s as made"
exit $status
