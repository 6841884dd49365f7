/*
 * Detects zero-area triangles from the cross product of two edges sharing corner a.
 */
#include "core/mesh/mesh.h"

namespace veldan {

bool Degenerate(const Vec3& a, const Vec3& b, const Vec3& c) {
  // Widened before subtracting, so the edges are not rounded to float.
  const double ux = double{b.x} - a.x, uy = double{b.y} - a.y, uz = double{b.z} - a.z;
  const double vx = double{c.x} - a.x, vy = double{c.y} - a.y, vz = double{c.z} - a.z;
  const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
  // No tolerance: thin slivers with a nonzero product, and NaN corners, give false.
  return nx == 0 && ny == 0 && nz == 0;
}

}  // namespace veldan
