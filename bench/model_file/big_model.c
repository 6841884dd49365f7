/* Writes a binary STL of a sphere of about N triangles (a grid of quads in latitude
 * and longitude, each two triangles), for the renderer's model benchmark:
 *   big_model N FILE */
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void put_corner(unsigned char* at, double polar, double around) {
  const float xyz[3] = {(float)(sin(polar) * cos(around)), (float)cos(polar),
                        (float)(sin(polar) * sin(around))};
  memcpy(at, xyz, sizeof xyz);
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: big_model TRIANGLES FILE\n");
    return 2;
  }
  const long want = atol(argv[1]);
  const long stacks = want > 4 ? (long)ceil(sqrt(want / 4.0)) : 1; /* at least N */
  const long slices = 2 * stacks;
  const uint32_t count = (uint32_t)(2 * stacks * slices);
  FILE* out = fopen(argv[2], "wb");
  if (out == NULL) {
    perror(argv[2]);
    return 1;
  }
  unsigned char header[84] = "binary sphere for the benchmark";
  memcpy(header + 80, &count, 4); /* little-endian hosts only, as the benchmark's */
  fwrite(header, 1, sizeof header, out);
  const double pi = acos(-1.0);
  unsigned char facet[50];
  for (long j = 0; j < stacks; ++j) {
    const double p0 = pi * j / stacks, p1 = pi * (j + 1) / stacks;
    for (long i = 0; i < slices; ++i) {
      const double a0 = 2 * pi * i / slices, a1 = 2 * pi * (i + 1) / slices;
      memset(facet, 0, sizeof facet);
      put_corner(facet + 12, p0, a0);
      put_corner(facet + 24, p1, a0);
      put_corner(facet + 36, p1, a1);
      fwrite(facet, 1, sizeof facet, out);
      put_corner(facet + 24, p1, a1);
      put_corner(facet + 36, p0, a1);
      fwrite(facet, 1, sizeof facet, out);
    }
  }
  if (fclose(out) != 0) {
    perror(argv[2]);
    return 1;
  }
  printf("%u triangles\n", count);
  return 0;
}
