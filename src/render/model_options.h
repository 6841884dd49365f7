#pragma once
// A 3D model (STL, OBJ, PLY) as the depth map: the checks of --rotate, --camera, --fov,
// --fit and --turntable, and the view they give.
#include "core/mesh/mesh_depth.h"
#include "render/options.h"

namespace veldan {

// Whether a depth map given is a 3D model.
bool AnyModel(const Options& o);

// UsageError for a view option without a model, --fov without --camera perspective, or
// --turntable without --animate and one model.
void CheckModelOptions(const Options& o);

// --save-depth with one 3D model (and -o): the model is drawn before the render and kept.
bool KeepsModelDepth(const Options& o);

// The view of a model drawn at width x height.
MeshView ModelView(const Options& o, int width, int height);

}  // namespace veldan
