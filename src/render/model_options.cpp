/*
 * Checks the options that need a 3D model and turns them into the view it is drawn with.
 * CheckModelOptions looks at the options first and probes the depth files only when one of these
 * was given. The text of --rotate is parsed in ModelView, so malformed angles are reported there
 * and not by the check.
 */
#include "render/model_options.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "render/model_depth.h"

namespace veldan {
namespace {

// The first option that goes with a model only, when one is given.
std::optional<std::string> ModelOptionGiven(const Options& o) {
  if (!o.rotate.empty()) return "--rotate";
  if (!o.camera.empty()) return "--camera";
  // An optional, so even --fov 0 counts as given, while a turntable of 0 counts as absent.
  if (o.fov) return "--fov";
  if (!o.fit.empty()) return "--fit";
  if (o.turntable > 0) return "--turntable";
  return std::nullopt;
}

// Empty text means no turn. "10,0,-45" is cut at its commas, at 2 and 4, and the third part runs
// to the end of the text.
std::array<double, 3> ParseRotate(const std::string& text) {
  std::array<double, 3> angles{0, 0, 0};
  if (text.empty()) return angles;
  std::size_t at = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    // The last part takes all that is left, so "1,2,3,4" yields "3,4", where strtod stops at the
    // comma and the text is refused.
    const std::size_t comma = i < 2 ? text.find(',', at) : text.size();
    const std::string part = comma == std::string::npos ? "" : text.substr(at, comma - at);
    char* end = nullptr;
    angles[i] = std::strtod(part.c_str(), &end);
    // A missing comma gives an empty part and throws here, before comma + 1 is used. strtod also
    // accepts "inf" and "nan", hence the finite test.
    if (part.empty() || end != part.c_str() + part.size() || !std::isfinite(angles[i]) ||
        std::abs(angles[i]) > 36000) {
      throw UsageError("--rotate takes X,Y,Z in degrees (three numbers), not " + text);
    }
    at = comma + 1;
  }
  if (at != text.size() + 1) throw UsageError("--rotate takes X,Y,Z in degrees, not " + text);
  return angles;
}

}  // namespace

bool AnyModel(const Options& o) {
  return std::any_of(o.depths.begin(), o.depths.end(),
                     [](const std::string& d) { return ModelFormatOf(d) != nullptr; });
}

void CheckModelOptions(const Options& o) {
  const std::optional<std::string> given = ModelOptionGiven(o);
  if (!given) return;
  // Drawn() comes first, so a map made from a shape or text is refused without opening any file.
  if (o.Drawn() || !AnyModel(o)) {
    throw UsageError(*given + " goes with a 3D model (STL, OBJ or PLY) as the depth map");
  }
  if (o.fov && o.camera != "perspective") throw UsageError("--fov goes with --camera perspective");
  if (o.turntable > 0) {
    if (!o.animate) throw UsageError("--turntable N makes an animation: give --animate");
    if (o.depths.size() != 1) throw UsageError("--turntable turns one 3D model");
    if (o.fit == "box") {
      throw UsageError("--turntable fits the model's bounding sphere: leave out --fit box");
    }
  }
}

bool KeepsModelDepth(const Options& o) {
  // The option tests come before ModelFormatOf, which opens the file, so most of the cost is met
  // only when they pass.
  return !o.saveDepth.empty() && o.depths.size() == 1 && !o.output.empty() && o.turntable == 0 &&
         ModelFormatOf(o.depths.front()) != nullptr;
}

MeshView ModelView(const Options& o, int width, int height) {
  MeshView view;
  view.width = width;
  view.height = height;
  const std::array<double, 3> angles = ParseRotate(o.rotate);
  std::copy(angles.begin(), angles.end(), view.rotate);
  view.perspective = o.camera == "perspective";
  view.fov = o.fov.value_or(40);
  // A turntable forces the sphere: its outline keeps one size from every angle, where a box's
  // would change as the model turns.
  view.fitSphere = o.fit == "sphere" || o.turntable > 0;
  view.oversample = o.oversample;
  return view;
}

}  // namespace veldan
