#pragma once
// A mesh drawn as a depth map: its triangles through a z-buffer, the nearest surface
// bright, the background 0. The model is turned, fitted inside the map with a 5 %
// margin, and its depth range spread over 1..255.
#include <atomic>
#include <cstdint>
#include <vector>

#include "core/mesh/mesh.h"

namespace veldan {

struct MeshView {
  int width = 640;
  int height = 480;
  double rotate[3] = {0, 0, 0};  // degrees about x, then y, then z
  bool perspective = false;
  double fov = 40;  // degrees, the perspective camera's field of view
  // What is fitted: the turned model's bounding box, or its bounding sphere (the same
  // size and depth range at every turn, for a turntable).
  bool fitSphere = false;
  int oversample = 1;  // N x N samples a pixel: edges anti-aliased
};

// The map, top row first; empty when `cancel` was set.
std::vector<std::uint8_t> MeshDepth(const Mesh& mesh, const MeshView& view,
                                    const std::atomic<bool>* cancel = nullptr);

// The samples each way that `view.oversample` gives within the memory a map may use.
int MeshSamples(const MeshView& view);

}  // namespace veldan
