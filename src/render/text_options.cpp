/*
 * Checks the options for letters and makes a grey depth map of them by one of two ways: text drawn
 * by DrawText, or a DEPTH map read and put through Relief. ProfileOf gives both their shape, and
 * both end as a DrawnDepth with headers for its size. CheckTextOptions has to pass first, since
 * DrawTextDepth dereferences o.text and ProfiledDepthMap takes the front of o.depths, neither
 * testing for an empty one.
 */
#include "render/text_options.h"

#include <utility>

#include "core/bmp/bmp_headers.h"
#include "core/relief/relief.h"
#include "image/text_depth.h"
#include "render/depth_map_read.h"
#include "render/run_settings.h"

namespace veldan {
namespace {

// The longest --text taken.
constexpr std::size_t kMaxText = 4096;

}  // namespace

bool ProfilesDepthMap(const Options& o) {
  return !o.text && !o.textProfile.empty();
}

void CheckTextOptions(const Options& o) {
  if (!o.text) {
    // The first option found is the one named: with both given, the error tells of --font.
    for (const auto& [given, name] :
         {std::pair{!o.font.empty(), "--font"}, std::pair{o.fontSize > 0, "--font-size"}}) {
      if (given) throw UsageError(std::string(name) + " goes with --text");
    }
    if (ProfilesDepthMap(o) &&
        (o.depths.size() != 1 || o.output.empty() || o.Drawn() || o.animate)) {
      throw UsageError(
          "--text-profile goes with --text, or with one DEPTH map of letters and -o FILE");
    }
    return;
  }
  if (o.text->empty()) throw UsageError("--text takes the text to draw, not an empty one");
  // size() counts bytes, not letters: 2000 characters of three UTF-8 bytes each come to 6000 and
  // are refused.
  if (o.text->size() > kMaxText) {
    throw UsageError("--text takes at most 4096 bytes, not " + std::to_string(o.text->size()));
  }
}

ReliefProfile ProfileOf(const Options& o) {
  // Any other value, an empty one included, falls through to kFlat; nothing is thrown here for an
  // unknown name.
  return o.textProfile == "round"   ? ReliefProfile::kRound
         : o.textProfile == "bevel" ? ReliefProfile::kBevel
                                    : ReliefProfile::kFlat;
}

DrawnDepth ProfiledDepthMap(const Options& o) {
  const DepthMap letters = ReadDepthMap(o.depths.front(), DepthModeOf(o));
  DrawnDepth drawn;
  drawn.width = letters.width;
  drawn.height = letters.height;
  drawn.pixels = Relief(letters.depths, letters.width, letters.height, ProfileOf(o));
  drawn.headers = DepthMapHeaders(letters.width, letters.height);
  drawn.grey = true;
  return drawn;
}

DrawnDepth DrawTextDepth(const Options& o, int width, int height) {
  TextSettings s;
  s.text = *o.text;
  s.font = o.font;
  s.fontSize = o.fontSize;
  s.profile = ProfileOf(o);
  s.width = width;
  s.height = height;
  TextDepth text = DrawText(s);
  if (text.cut) {
    // The size told is the one DrawText gives back, as o.fontSize is 0 when --font-size was not
    // given.
    Report("--text: at --font-size " + std::to_string(text.fontSize) +
           " the text passes the depth map's edges: its ends are cut");
  }
  DrawnDepth drawn;
  drawn.width = width;
  drawn.height = height;
  drawn.pixels = std::move(text.depth);
  drawn.headers = DepthMapHeaders(width, height);
  drawn.grey = true;
  return drawn;
}

}  // namespace veldan
