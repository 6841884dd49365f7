#pragma once
// Everything a render is made with, as the command line gives it.
#include <cstdint>
#include <string>

#include "core/mesh/mesh_depth.h"
#include "core/stereo/hidden_row.h"

namespace veldan {

enum class DepthMode { kAuto, kIndex, kGray, kLuma };
enum class PaletteSource { kPattern, kMap, kRandom };
enum class CaptionMode { kDefault, kNone, kText };

struct RenderSettings {
  double zScale = 1.0;
  int repeat = 0;  // 0: the pattern's width
  Symmetry symmetry = Symmetry::kSymm;
  HideType hideType = HideType::kNormal;
  PaletteSource palette = PaletteSource::kPattern;
  std::string mapFile;   // kMap
  int randomDegree = 0;  // kRandom: 0..8, as the palette keys
  CaptionMode caption = CaptionMode::kDefault;
  std::string captionText;  // kText
  bool guideMarks = false;
  int magnify = 1;
  DepthMode depth = DepthMode::kAuto;
  std::uint32_t seed = 0;
  int jobs = 0;                       // threads computing rows; 0: by the picture and the cores
  int oversample = 1;                 // 1..8: links in shifts of 1/oversample pixel
  std::string algorithm = "classic";  // the row algorithm (row_engine.h)
  bool inPlace = false;               // an earlier output in a locked folder may be written over
  // No -z: the depths are fitted to the repeat, the nearest separation this share
  // of the farthest (depth_fit.h).
  bool fitDepth = false;
  double depthFraction = 0.8;
  // No --magnify: a true-colour pattern is sized to the picture (pattern_fit.h).
  bool fitPattern = false;
  // Links wrap round the picture's width, the repeat made a divisor of it
  // (chain_engine.h): the picture tiles side by side with no seam.
  bool tileable = false;
  // A 3D model given as a depth map is drawn at this size and from this view.
  MeshView model;
};

// The row algorithm's settings for a pattern `patternWidth` pixels wide.
inline HiddenRowSettings RowSettings(const RenderSettings& s, int patternWidth) {
  HiddenRowSettings r;
  r.zScale = s.zScale;
  r.patternWidth = static_cast<std::int16_t>(patternWidth);
  r.repeatScale = static_cast<std::int16_t>(s.repeat > 0 ? s.repeat : patternWidth);
  r.symmetry = s.symmetry;
  r.hideType = s.hideType;
  return r;
}

}  // namespace veldan
