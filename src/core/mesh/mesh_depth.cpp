#include "core/mesh/mesh_depth.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace veldan {
namespace {

struct Point {
  double x = 0, y = 0, z = 0;
};

using Matrix = std::array<std::array<double, 3>, 3>;

Matrix Multiply(const Matrix& a, const Matrix& b) {
  Matrix m{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      for (int k = 0; k < 3; ++k) m[i][j] += a[i][k] * b[k][j];
    }
  }
  return m;
}

// About x, then y, then z: R = Rz Ry Rx.
Matrix Rotation(const double degrees[3]) {
  const double k = std::numbers::pi / 180;
  const double cx = std::cos(degrees[0] * k), sx = std::sin(degrees[0] * k);
  const double cy = std::cos(degrees[1] * k), sy = std::sin(degrees[1] * k);
  const double cz = std::cos(degrees[2] * k), sz = std::sin(degrees[2] * k);
  const Matrix rx{{{1, 0, 0}, {0, cx, -sx}, {0, sx, cx}}};
  const Matrix ry{{{cy, 0, sy}, {0, 1, 0}, {-sy, 0, cy}}};
  const Matrix rz{{{cz, -sz, 0}, {sz, cz, 0}, {0, 0, 1}}};
  return Multiply(rz, Multiply(ry, rx));
}

Point Apply(const Matrix& m, const Point& p) {
  return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z,
          m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z,
          m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z};
}

struct Range {
  double lo = std::numeric_limits<double>::infinity();
  double hi = -std::numeric_limits<double>::infinity();
  void Add(double v) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  double Span() const { return hi > lo ? hi - lo : 0; }
  double Mid() const { return (lo + hi) / 2; }
};

// Where the model goes: turned about its centre, then projected (orthographic: the
// plane's x and y; perspective: divided by the distance from a camera on the z axis
// that sees the bounding sphere in its field of view), then scaled into the samples.
// `key` grows towards the viewer and is linear across a projected triangle.
class Projection {
 public:
  Projection(const Mesh& mesh, const MeshView& view, int samplesWide, int samplesHigh)
      : turn_(Rotation(view.rotate)), perspective_(view.perspective) {
    Range box[3];
    for (const Vec3& v : mesh.vertices) {
      box[0].Add(v.x);
      box[1].Add(v.y);
      box[2].Add(v.z);
    }
    centre_ = {box[0].Mid(), box[1].Mid(), box[2].Mid()};
    double radius = 0;
    for (const Vec3& v : mesh.vertices) {
      const double dx = v.x - centre_.x, dy = v.y - centre_.y, dz = v.z - centre_.z;
      radius = std::max(radius, dx * dx + dy * dy + dz * dz);
    }
    radius = std::max(std::sqrt(radius), 1e-30);
    const double halfFov = std::clamp(view.fov, 1.0, 170.0) * std::numbers::pi / 360;
    distance_ = radius / std::sin(halfFov);
    Range x, y, depth;
    if (view.fitSphere) {
      const double side = perspective_ ? std::tan(halfFov) : radius;
      x = {-side, side};
      y = {-side, side};
      depth = perspective_ ? Range{distance_ - radius, distance_ + radius} : Range{-radius, radius};
    } else {
      for (const Vec3& v : mesh.vertices) {
        const Point p = Place(v);
        x.Add(p.x);
        y.Add(p.y);
        depth.Add(p.z);
      }
    }
    near_ = perspective_ ? depth.lo : depth.hi;
    far_ = perspective_ ? depth.hi : depth.lo;
    const double wide = x.Span() > 0 ? x.Span() : 1;
    const double high = y.Span() > 0 ? y.Span() : 1;
    scale_ = 0.9 * std::min(samplesWide / wide, samplesHigh / high);
    offsetX_ = samplesWide / 2.0 - scale_ * x.Mid();
    offsetY_ = samplesHigh / 2.0 + scale_ * y.Mid();
  }

  // x, y in samples (y down), and the key.
  Point Project(const Vec3& v) const {
    const Point p = Place(v);
    return {offsetX_ + scale_ * p.x, offsetY_ - scale_ * p.y, perspective_ ? 1 / p.z : p.z};
  }
  // The share of the depth range, 0 (farthest) to 1 (nearest), of a key.
  double Share(double key) const {
    const double along = perspective_ ? 1 / key : key;
    if (near_ == far_) return 1;
    return std::clamp((along - far_) / (near_ - far_), 0.0, 1.0);
  }

 private:
  // Turned about the centre; perspective: x and y over the distance, z the distance.
  Point Place(const Vec3& v) const {
    const Point p = Apply(turn_, Point{v.x - centre_.x, v.y - centre_.y, v.z - centre_.z});
    if (!perspective_) return p;
    const double away = std::max(distance_ - p.z, 1e-9 * distance_);
    return {p.x / away, p.y / away, away};
  }

  Matrix turn_;
  bool perspective_;
  Point centre_;
  double distance_ = 1;
  double near_ = 1, far_ = 0;
  double scale_ = 1, offsetX_ = 0, offsetY_ = 0;
};

double Edge(const Point& a, const Point& b, double x, double y) {
  return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
}

// One triangle into the z-buffer: every sample whose centre it covers keeps the
// nearest key.
void Fill(std::array<Point, 3> t, int width, int height, std::vector<float>& keys) {
  double area = Edge(t[0], t[1], t[2].x, t[2].y);
  if (!(std::abs(area) > 0)) return;
  if (area < 0) {
    std::swap(t[1], t[2]);
    area = -area;
  }
  const double minX = std::min({t[0].x, t[1].x, t[2].x});
  const double maxX = std::max({t[0].x, t[1].x, t[2].x});
  const double minY = std::min({t[0].y, t[1].y, t[2].y});
  const double maxY = std::max({t[0].y, t[1].y, t[2].y});
  const int x0 = std::max(0, static_cast<int>(std::ceil(minX - 0.5)));
  const int x1 = std::min(width - 1, static_cast<int>(std::floor(maxX - 0.5)));
  const int y0 = std::max(0, static_cast<int>(std::ceil(minY - 0.5)));
  const int y1 = std::min(height - 1, static_cast<int>(std::floor(maxY - 0.5)));
  if (x0 > x1 || y0 > y1) return;
  for (int y = y0; y <= y1; ++y) {
    const double sy = y + 0.5;
    float* row = keys.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    for (int x = x0; x <= x1; ++x) {
      const double sx = x + 0.5;
      const double w0 = Edge(t[1], t[2], sx, sy);
      const double w1 = Edge(t[2], t[0], sx, sy);
      const double w2 = Edge(t[0], t[1], sx, sy);
      if (w0 < 0 || w1 < 0 || w2 < 0) continue;
      const auto key = static_cast<float>((w0 * t[0].z + w1 * t[1].z + w2 * t[2].z) / area);
      if (key > row[x]) row[x] = key;
    }
  }
}

}  // namespace

int MeshSamples(const MeshView& view) {
  // The samples' z-buffer is kept within half a gigabyte.
  constexpr std::int64_t kMostSampleBytes = std::int64_t{1} << 29;
  int n = std::clamp(view.oversample, 1, 8);
  while (n > 1 && std::int64_t{view.width} * view.height * n * n * 4 > kMostSampleBytes) --n;
  return n;
}

std::vector<std::uint8_t> MeshDepth(const Mesh& mesh, const MeshView& view,
                                    const std::atomic<bool>* cancel) {
  const int n = MeshSamples(view);
  const int wide = view.width * n;
  const int high = view.height * n;
  std::vector<std::uint8_t> depth(static_cast<std::size_t>(view.width) *
                                  static_cast<std::size_t>(view.height));
  if (mesh.vertices.empty()) return depth;
  const Projection projection(mesh, view, wide, high);
  constexpr float kEmpty = -std::numeric_limits<float>::infinity();
  std::vector<float> keys(static_cast<std::size_t>(wide) * static_cast<std::size_t>(high), kEmpty);
  const std::size_t count = mesh.TriangleCount();
  for (std::size_t t = 0; t < count; ++t) {
    if ((t & 0xffff) == 0 && cancel != nullptr && cancel->load()) return {};
    const std::array<Vec3, 3> v = mesh.Triangle(t);
    Fill({projection.Project(v[0]), projection.Project(v[1]), projection.Project(v[2])}, wide, high,
         keys);
  }
  // Each pixel the mean of its samples: the model's depth range spread over 1..255
  // (its farthest point just in front of the background, 0), so that its outline
  // stays in the map.
  for (int y = 0; y < view.height; ++y) {
    for (int x = 0; x < view.width; ++x) {
      double sum = 0;
      for (int j = 0; j < n; ++j) {
        const float* row = keys.data() + static_cast<std::size_t>(y * n + j) * wide;
        for (int i = 0; i < n; ++i) {
          const float key = row[x * n + i];
          if (key != kEmpty) sum += 1 + 254 * projection.Share(key);
        }
      }
      depth[static_cast<std::size_t>(y) * view.width + x] =
          static_cast<std::uint8_t>(std::lround(sum / (n * n)));
    }
  }
  return depth;
}

}  // namespace veldan
