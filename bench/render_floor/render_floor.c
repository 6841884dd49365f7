/* The floor of the renderer's benchmark: read a PGM row by row and write a PPM of the
   same size, each pixel the depth byte three times, to a new file renamed into place.
   Nothing that makes a true-colour hidden image from that PGM can be faster.
     veldan_render_floor IN.pgm OUT.ppm */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  FILE* in = fopen(argv[1], "rb");
  int width = 0, height = 0, maxval = 0;
  if (!in || fscanf(in, "P5 %d %d %d", &width, &height, &maxval) != 3 || maxval != 255 ||
      fgetc(in) == EOF || width <= 0 || height <= 0)
    return 1;
  size_t tempLength = strlen(argv[2]) + 8;
  char* temp = malloc(tempLength);
  snprintf(temp, tempLength, "%s.new", argv[2]);
  FILE* out = fopen(temp, "wb");
  unsigned char* row = malloc((size_t)width);
  unsigned char* rgb = malloc((size_t)width * 3);
  if (!out || !row || !rgb) return 1;
  fprintf(out, "P6\n%d %d\n255\n", width, height);
  for (int y = 0; y < height; ++y) {
    if (fread(row, 1, (size_t)width, in) != (size_t)width) return 1;
    for (int x = 0; x < width; ++x) rgb[3 * x] = rgb[3 * x + 1] = rgb[3 * x + 2] = row[x];
    if (fwrite(rgb, 1, (size_t)width * 3, out) != (size_t)width * 3) return 1;
  }
  if (fclose(out) != 0 || rename(temp, argv[2]) != 0) return 1;
  fclose(in);
  free(row);
  free(rgb);
  free(temp);
  return 0;
}
