/* The floor of the end-to-end benchmark: read an 8-bit BMP, touch every pixel once, and
   write a BMP of the same size. Nothing that makes a hidden image can be faster. */
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  FILE* in = argc == 3 ? fopen(argv[1], "rb") : NULL;
  if (!in || fseek(in, 0, SEEK_END) != 0) return 1;
  long size = ftell(in);
  unsigned char* bmp = size > 54 ? malloc((size_t)size) : NULL;
  if (!bmp || fseek(in, 0, SEEK_SET) != 0 || fread(bmp, 1, (size_t)size, in) != (size_t)size)
    return 1;
  fclose(in);
  unsigned long offBits =
      bmp[10] | bmp[11] << 8 | (unsigned long)bmp[12] << 16 | (unsigned long)bmp[13] << 24;
  for (long i = (long)offBits; i < size; ++i) bmp[i] = (unsigned char)(bmp[i] + 1);
  FILE* out = fopen(argv[2], "wb");
  if (!out || fwrite(bmp, 1, (size_t)size, out) != (size_t)size || fclose(out) != 0) return 1;
  free(bmp);
  return 0;
}
