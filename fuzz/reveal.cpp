// Any file revealed as a hidden image: read whole into true colour as --reveal reads
// it (every kind of every reader), then searched for its depth map with settings
// from the input's last byte, whole or (one input in three) in bands of a few rows as
// a picture too large to hold is. A clear error (ImageError) or a depth map of the
// picture's size with grey over it, never a crash, a hang or a read past what was given.
#include "render/reveal.h"

#include <atomic>
#include <cstdint>

#include "fuzz_input.h"
#include "image/image_rows.h"
#include "render/reveal_bands.h"
#include "render/rgb_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace veldan;
  RgbPicture picture;
  const fuzz::MemoryFile file({data, size});
  try {
    picture = ReadRgbPicture(file.Name());
  } catch (const ImageError&) {
    return 0;  // the orderly end of a file that cannot be read
  }
  // The search costs pixels x separations: pictures the size a fuzzer makes in a
  // moment, and none narrower than --reveal takes.
  if (picture.width < 12 || std::int64_t{picture.width} * picture.height > 40000) return 0;
  const std::uint8_t last = size > 0 ? data[size - 1] : 0;
  RevealSettings settings;
  settings.anchor = static_cast<RevealSettings::Anchor>(last % 4);
  settings.findAnchor = size % 2 == 1;  // as --reveal without -s
  settings.crossEyed = (last & 4) != 0;
  const int hint = last >> 3;  // as --repeat allows it: 4 .. a third of the width
  if (hint >= 4 && hint <= picture.width / 3) settings.repeatHint = hint;
  const std::atomic<bool> cancel{false};
  if (size % 3 == 0) {
    // Bands of 1..8 rows with 0..3 of margin, the first pass's strips 1..16 rows.
    const BandRows bands{1 + last % 8, (last >> 3) % 4, 1 + (last >> 4)};
    int next = 0;
    try {
      RevealInBands(file.Name(), settings, bands, cancel, nullptr,
                    [&](int y, std::span<const std::uint8_t> row) {
                      if (y != next++ || row.size() != static_cast<std::size_t>(picture.width))
                        __builtin_trap();
                    });
    } catch (const ImageError&) {
      return 0;  // rows stored bottom-up that the reader cannot turn over
    }
    if (next != 0 && next != picture.height) __builtin_trap();
    return 0;
  }
  const Revealed r = Reveal(picture, settings, cancel, nullptr);
  const auto pixels =
      static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
  if (r.width != picture.width || r.height != picture.height || r.grey.size() != pixels ||
      r.separation.size() != pixels)
    __builtin_trap();
  return 0;
}
