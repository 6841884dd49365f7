// GIF through giflib: a looping application block, then per frame a delay and a local
// colour table; true-colour frames quantised by giflib's median cut.
#include "image/gif_writer.h"

#include <gif_lib.h>

#include <cstring>
#include <memory>

#include "image/output_file.h"

namespace veldan {
namespace {

// Shared between WriteGif and the write callback through giflib's UserData. error keeps what
// OutputFile said, which giflib's own error codes cannot carry.
struct GifOut {
  OutputFile* file = nullptr;
  std::string error;
};

// An OutputError is caught here because it must not unwind through giflib's C code. The text is
// stored, and a count of 0 instead of length tells giflib that the write failed.
int OnWrite(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<GifOut*>(gif->UserData);
  try {
    out->file->Write(std::span<const std::uint8_t>(data, static_cast<std::size_t>(length)));
  } catch (const OutputError& e) {
    // The first failure is the cause, so later ones do not replace it.
    if (out->error.empty()) out->error = e.what();
    return 0;
  }
  return length;
}

// Closes the GIF when WriteGif leaves by an exception, so the close error is dropped in favour of
// the one being thrown. Closing still writes through OnWrite, so the OutputFile and GifOut must
// outlive the handle.
struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    EGifCloseFile(gif, &error);
  }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

struct ColorMapFree {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using ColorMap = std::unique_ptr<ColorMapObject, ColorMapFree>;

// The frame's colours, and its indices where they are not the picture's own: an
// indexed frame is written from its pixels, a true-colour one is cut into `indices`.
void IndicesOf(const GifFrame& frame, std::vector<GifByteType>& indices, ColorMapObject& map) {
  const RenderedPicture& p = *frame.picture;
  const std::size_t count = static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height);
  // An empty indices vector is the signal to WriteGif that the picture's own pixels already are
  // the indices.
  if (p.indexed) {
    indices.clear();
    for (int i = 0; i < 256; ++i) {
      map.Colors[i] = GifColorType{frame.palette[static_cast<std::size_t>(i)].red,
                                   frame.palette[static_cast<std::size_t>(i)].green,
                                   frame.palette[static_cast<std::size_t>(i)].blue};
    }
    return;
  }
  indices.resize(count);
  std::vector<GifByteType> red(count), green(count), blue(count);
  // giflib takes separate colour planes, so the triples are split: pixel 2 comes from bytes 6, 7
  // and 8.
  for (std::size_t i = 0; i < count; ++i) {
    red[i] = p.pixels[3 * i];
    green[i] = p.pixels[3 * i + 1];
    blue[i] = p.pixels[3 * i + 2];
  }
  int size = 256;
  // The map is reused from frame to frame, so the colours of the previous one are cleared first.
  std::memset(map.Colors, 0, 256 * sizeof(GifColorType));
  if (GifQuantizeBuffer(static_cast<unsigned>(p.width), static_cast<unsigned>(p.height), &size,
                        red.data(), green.data(), blue.data(), indices.data(),
                        map.Colors) != GIF_OK) {
    throw OutputError("cannot cut a frame to 256 colours");
  }
}

}  // namespace

// Writes header, loop block and frames in file order, and commits last. An exception on the way
// skips Commit.
void WriteGif(const std::string& path, const std::vector<GifFrame>& frames, int delayMs,
              bool inPlace) {
  if (frames.empty()) throw OutputError("no frames");
  OutputFile file(path, inPlace);
  // Declared after file and before gif, so that destruction closes the GIF while both are still
  // alive.
  GifOut out{&file, {}};
  int error = 0;
  GifHandle gif(EGifOpen(&out, OnWrite, &error));
  if (!gif) throw OutputError(GifErrorString(error));
  // Turns a giflib failure into an OutputError, preferring the reason OnWrite stored over giflib's
  // general one.
  auto check = [&](int result) {
    if (result == GIF_OK) return;
    throw OutputError(!out.error.empty() ? out.error : GifErrorString(gif->Error));
  };
  const int width = frames.front().picture->width;
  const int height = frames.front().picture->height;
  // Must come before the screen descriptor, which writes the version into the header; the
  // extension blocks below need GIF89a.
  EGifSetGifVersion(gif.get(), true);
  check(EGifPutScreenDesc(gif.get(), width, height, 8, 0, nullptr));
  // Loop forever: the NETSCAPE2.0 block with a count of 0.
  static const GifByteType kLoopName[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  static const GifByteType kLoopForever[] = {1, 0, 0};
  check(EGifPutExtensionLeader(gif.get(), APPLICATION_EXT_FUNC_CODE));
  check(EGifPutExtensionBlock(gif.get(), sizeof kLoopName, kLoopName));
  check(EGifPutExtensionBlock(gif.get(), sizeof kLoopForever, kLoopForever));
  check(EGifPutExtensionTrailer(gif.get()));

  GraphicsControlBlock control{};
  // Each frame covers the whole screen, so nothing has to be cleared between frames.
  control.DisposalMode = DISPOSE_DO_NOT;
  // Rounds to the nearest hundredth of a second: 44 ms gives 4, 45 ms gives 5, and under 5 ms
  // gives 0.
  control.DelayTime = (delayMs + 5) / 10;
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType controlBytes[4];
  const std::size_t controlSize = EGifGCBToExtension(&control, controlBytes);

  ColorMap map(GifMakeMapObject(256, nullptr));
  if (!map) throw OutputError("out of memory");
  std::vector<GifByteType> indices;
  std::vector<GifByteType> line(static_cast<std::size_t>(width));  // giflib masks what it is given
  for (const GifFrame& frame : frames) {
    // Rows are copied below by the first frame's width and height, so a smaller picture would be
    // read past its end.
    if (frame.picture->width != width || frame.picture->height != height) {
      throw OutputError("the depth maps of an animation must be of one size");
    }
    IndicesOf(frame, indices, *map);
    check(EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, static_cast<int>(controlSize),
                           controlBytes));
    check(EGifPutImageDesc(gif.get(), 0, 0, width, height, false, map.get()));
    const std::uint8_t* rows = indices.empty() ? frame.picture->pixels.data() : indices.data();
    for (int y = 0; y < height; ++y) {
      std::memcpy(line.data(), rows + static_cast<std::size_t>(y) * width, line.size());
      check(EGifPutLine(gif.get(), line.data(), width));
    }
  }
  // EGifCloseFile frees the GIF, so the handle lets go first or its deleter would close it a
  // second time.
  GifFileType* raw = gif.release();
  if (EGifCloseFile(raw, &error) != GIF_OK) {
    throw OutputError(!out.error.empty() ? out.error : GifErrorString(error));
  }
  // Closing writes the GIF's last byte through OnWrite, so the commit has to follow it.
  file.Commit();
}

}  // namespace veldan
