// What the studio leaves to its page: the page writes PNG from the picture it shows
// (canvas toBlob) and draws typed text with the browser's fonts into a depth map.
#include "image/gif_writer.h"
#include "image/image_sink.h"
#include "image/text_depth.h"

namespace veldan {

std::unique_ptr<ImageSink> MakePngSink(OutputFile&, const SinkShape&) {
  throw OutputError("the studio writes PPM; its page makes the PNG");
}

void WriteGif(const std::string&, const std::vector<GifFrame>&, int, bool) {
  throw OutputError("animations are made by veldan-render on the command line");
}

std::optional<std::string> DefaultFont() {
  return std::nullopt;
}

TextDepth DrawText(const TextSettings&) {
  throw TextError("typed text is drawn by the page into a depth map");
}

}  // namespace veldan
