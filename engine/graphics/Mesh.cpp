/*
 * Builds the primitive shapes in code and measures the bounds of a mesh. Primitive() picks a
 * generator by name; the generator feeds points to a Builder, which appends vertices and turns
 * triangles to agree with their normals. The finished mesh is named, measured and then frozen as a
 * shared const object in a cache, so a second request for the same name returns the same mesh.
 */
#include "engine/graphics/Mesh.h"

#include <cmath>
#include <map>
#include <stdexcept>

#include "engine/math/Mathf.h"

namespace engine {

void Mesh::RecalculateBounds() {
  if (positions.empty()) {
    bounds_min = bounds_max = Vector3::Zero();
    return;
  }
  // Starting from a real point rather than zero keeps the origin out of the box: points with x
  // from 2 to 5 give 2..5, not 0..5.
  bounds_min = bounds_max = positions[0];
  for (const Vector3& p : positions) {
    bounds_min = Vector3::Min(bounds_min, p);
    bounds_max = Vector3::Max(bounds_max, p);
  }
}

namespace {

struct Builder {
  Mesh mesh;
  // Returns the new vertex's index. The three arrays grow together, so one index serves them all.
  uint32_t Vertex(Vector3 p, Vector3 n, Vector2 uv) {
    mesh.positions.push_back(p);
    mesh.normals.push_back(n);
    mesh.uvs.push_back(uv);
    return static_cast<uint32_t>(mesh.positions.size() - 1);
  }
  // Generators need not care about winding: each triangle is turned to face its vertex normals.
  void Triangle(uint32_t a, uint32_t b, uint32_t c) {
    const auto& p = mesh.positions;
    const Vector3 face = Vector3::Cross(p[b] - p[a], p[c] - p[a]);
    const Vector3 n = mesh.normals[a] + mesh.normals[b] + mesh.normals[c];
    // For MakePlane's first triangle the edges (0,0,1) and (1,0,1) cross to (0,1,0), which agrees
    // with the upward normals, so the order stays; the opposite order would give (0,-1,0) and be
    // swapped.
    if (Vector3::Dot(face, n) < 0) std::swap(b, c);
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
  }
  // A flat quad from four corners in order around its edge.
  void Quad(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, Vector3 n) {
    // Four fresh vertices per quad let neighbouring faces keep different normals, which gives hard
    // edges.
    const uint32_t a = Vertex(p0, n, {0, 0}), b = Vertex(p1, n, {0, 1}), c = Vertex(p2, n, {1, 1}),
                   d = Vertex(p3, n, {1, 0});
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
  void Cap(const std::vector<Vector3>& ring, Vector3 centre, Vector3 n) {
    const uint32_t mid = Vertex(centre, n, {0.5f, 0.5f});
    std::vector<uint32_t> ids;
    // The rim gets its own vertices because the side wall's normals point outwards, not along the
    // axis.
    for (const Vector3& p : ring) ids.push_back(Vertex(p, n, {p.x + 0.5f, p.z + 0.5f}));
    // The modulo closes the fan: with 24 rim points, the last triangle joins point 23 to point 0.
    for (size_t i = 0; i < ids.size(); ++i) Triangle(mid, ids[i], ids[(i + 1) % ids.size()]);
  }
};

Mesh MakeBox() {
  Builder b;
  const Vector3 axes[3] = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};
  for (int i = 0; i < 3; ++i)
    for (float s : {1.0f, -1.0f}) {
      // The corner order is the same for both signs of s, so one face of each opposite pair comes
      // out reversed and Triangle turns it.
      const Vector3 n = axes[i] * s, u = axes[(i + 1) % 3] * 0.5f, v = axes[(i + 2) % 3] * 0.5f;
      const Vector3 c = n * 0.5f;
      b.Quad(c - u - v, c - u + v, c + u + v, c + u - v, n);
    }
  return b.mesh;
}

Mesh MakePlane() {
  Builder b;
  b.Quad({-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, Vector3::Up());
  return b.mesh;
}

Mesh MakeWedge() {
  Builder b;
  const Vector3 p0{-0.5f, -0.5f, -0.5f}, p1{0.5f, -0.5f, -0.5f}, p2{0.5f, -0.5f, 0.5f}, p3{-0.5f, -0.5f, 0.5f};
  const Vector3 t2{0.5f, 0.5f, 0.5f}, t3{-0.5f, 0.5f, 0.5f};
  b.Quad(p0, p1, p2, p3, Vector3::Down());
  b.Quad(p3, p2, t2, t3, Vector3::Forward());
  // The slope runs along (0,1,1), so (0,1,-1) is perpendicular to it and points up and out.
  b.Quad(p0, p1, t2, t3, Vector3(0, 1, -1).Normalized());
  for (const auto& [a, c, d, n] : {std::tuple{p0, p3, t3, Vector3::Left()}, std::tuple{p1, p2, t2, Vector3::Right()}}) {
    const uint32_t i = b.Vertex(a, n, {0, 0}), j = b.Vertex(c, n, {1, 0}), k = b.Vertex(d, n, {1, 1});
    b.Triangle(i, j, k);
  }
  return b.mesh;
}

Mesh MakeCylinder(int segments = 24) {
  Builder b;
  std::vector<Vector3> top, bottom;
  for (int i = 0; i < segments; ++i) {
    const float a = 2 * Mathf::PI * i / segments;
    top.push_back({0.5f * std::cos(a), 0.5f, 0.5f * std::sin(a)});
    bottom.push_back({0.5f * std::cos(a), -0.5f, 0.5f * std::sin(a)});
  }
  // One extra pair repeats the first position with u = 1; otherwise the last strip would run its
  // texture back from 23/24 to 0. Pair i is vertex 2i at the bottom and 2i + 1 at the top.
  for (int i = 0; i <= segments; ++i) {
    const float a = 2 * Mathf::PI * i / segments;
    const Vector3 n{std::cos(a), 0, std::sin(a)};
    const float u = static_cast<float>(i) / segments;
    b.Vertex(n * 0.5f + Vector3(0, -0.5f, 0), n, {u, 0});
    b.Vertex(n * 0.5f + Vector3(0, 0.5f, 0), n, {u, 1});
  }
  for (int i = 0; i < segments; ++i) {
    const uint32_t k = 2 * i;
    b.Triangle(k, k + 1, k + 3);
    b.Triangle(k, k + 3, k + 2);
  }
  b.Cap(top, {0, 0.5f, 0}, Vector3::Up());
  b.Cap(bottom, {0, -0.5f, 0}, Vector3::Down());
  return b.mesh;
}

Mesh MakeSphere(int rings = 12, int segments = 24) {
  Builder b;
  for (int r = 0; r <= rings; ++r) {
    const float phi = Mathf::PI * r / rings;
    for (int s = 0; s <= segments; ++s) {
      const float th = 2 * Mathf::PI * s / segments;
      const Vector3 n{std::sin(phi) * std::cos(th), -std::cos(phi), std::sin(phi) * std::sin(th)};
      b.Vertex(n * 0.5f, n, {static_cast<float>(s) / segments, static_cast<float>(r) / rings});
    }
  }
  const uint32_t row = segments + 1;
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      const uint32_t a = r * row + s, c = a + row;
      // Row 0 is the bottom pole and the last row the top one. All points of a pole row coincide,
      // so the triangle with two corners there would have no area and is left out.
      if (r > 0) b.Triangle(a, a + 1, c + 1);
      if (r < rings - 1) b.Triangle(a, c + 1, c);
    }
  return b.mesh;
}

}  // namespace

// Keep this list in step with the name tests in Primitive().
const std::vector<std::string>& Mesh::PrimitiveNames() {
  static const std::vector<std::string> names = {"box", "cylinder", "sphere", "plane", "wedge"};
  return names;
}

std::shared_ptr<const Mesh> Mesh::Primitive(std::string_view name) {
  static std::map<std::string, std::shared_ptr<const Mesh>, std::less<>> cache;
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  Mesh m;
  if (name == "box") m = MakeBox();
  else if (name == "cylinder") m = MakeCylinder();
  else if (name == "sphere") m = MakeSphere();
  else if (name == "plane") m = MakePlane();
  else if (name == "wedge") m = MakeWedge();
  else throw std::invalid_argument("unknown mesh '" + std::string(name) + "'");
  m.name = std::string(name);
  // Must happen before the mesh becomes const below.
  m.RecalculateBounds();
  auto shared = std::make_shared<const Mesh>(std::move(m));
  cache.emplace(std::string(name), shared);
  return shared;
}

}  // namespace engine
