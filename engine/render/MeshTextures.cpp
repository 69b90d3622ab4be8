/*
 * Packs mesh vertices into one float texture and a frame's instances into another, and builds the
 * element buffer whose numbers lead the shader to both. Add only appends to the CPU copy and marks
 * it stale; Upload sends that copy, then the instances, then rebuilds the corners if the mesh list
 * or the bit split changed. A mesh must be added before an Upload names it, because the lookup
 * there throws for an unknown one. The shader has to be given the same vertex_bits_ the corners
 * were built with.
 */
#include "engine/render/MeshTextures.h"

#include "engine/render/Gl.h"

#include <algorithm>

#include "engine/graphics/Mesh.h"

namespace engine {

namespace {

// Rounds up: 2048 texels take one row and 2049 take two. No texels still give one row, so a
// texture never has zero height.
int RowsFor(size_t texels) {
  return std::max(1, static_cast<int>((texels + MeshTextures::kWidth - 1) / MeshTextures::kWidth));
}

// The default minifying filter expects mipmaps, which are not made here, so without GL_NEAREST the
// texture would be incomplete.
GLuint MakeTexture() {
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  // Read texel by texel (float textures do not filter).
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return tex;
}

// RGBA float texels, padded to whole rows of a texture kWidth wide.
std::vector<float> Rows(const std::vector<float>& texels) {
  // GL reads full rows from the pointer it is given, so the zero padding keeps it inside the
  // vector.
  std::vector<float> rows(static_cast<size_t>(RowsFor(texels.size() / 4)) * MeshTextures::kWidth * 4);
  std::copy(texels.begin(), texels.end(), rows.begin());
  return rows;
}

}  // namespace

// With 3 vertex bits, element 21 is instance 2, vertex 5; if that mesh starts at vertex 100, its
// texels begin at 315.
const char* const kMeshTexturesGlsl = R"(
uniform highp sampler2D u_vertices;
uniform highp sampler2D u_instances;
uniform int u_vertex_bits;
ivec2 TexelAt(int i) { return ivec2(i % 2048, i / 2048); }
vec4 InstanceTexel(int instance, int k) { return texelFetch(u_instances, TexelAt(instance * 8 + k), 0); }
struct MeshVertex {
  int instance;
  vec3 position;
  vec3 normal;
  vec2 uv;
  vec4 color;
};
MeshVertex VertexOf(int element) {
  int instance = element >> u_vertex_bits;
  int v = (int(InstanceTexel(instance, 7).x) + (element & ((1 << u_vertex_bits) - 1))) * 3;
  vec4 a = texelFetch(u_vertices, TexelAt(v), 0);
  vec4 b = texelFetch(u_vertices, TexelAt(v + 1), 0);
  vec4 c = texelFetch(u_vertices, TexelAt(v + 2), 0);
  return MeshVertex(instance, a.xyz, b.xyz, vec2(a.w, b.w), c);
}
)";

static_assert(MeshTextures::kWidth == 2048 && MeshTextures::kInstanceTexels == 8, "kMeshTexturesGlsl's numbers");

MeshTextures::MeshTextures() : vertex_tex_(MakeTexture()), instance_tex_(MakeTexture()) {
  GLuint vao = 0, buffer = 0;
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &buffer);
  vao_ = vao;
  corners_ = buffer;
  glBindVertexArray(vao_);  // no attributes: every vertex is read by its element's number
  // The vertex array records this binding, so binding vao_ alone brings the corners back.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, corners_);
  glBindVertexArray(0);
}

MeshTextures::~MeshTextures() {
  const GLuint textures[] = {vertex_tex_, instance_tex_};
  glDeleteTextures(2, textures);
  const GLuint buffer = corners_, vao = vao_;
  glDeleteBuffers(1, &buffer);
  glDeleteVertexArrays(1, &vao);
}

const MeshTextures::Place& MeshTextures::Add(const std::shared_ptr<const Mesh>& mesh) {
  auto it = meshes_.find(mesh.get());
  if (it != meshes_.end()) return it->second.second;
  const Mesh& m = *mesh;
  // The first vertex is taken before the loop below appends this mesh's own.
  const Place place{static_cast<uint32_t>(vertices_.size() / 12), static_cast<uint32_t>(m.positions.size()),
                    static_cast<uint32_t>(m.indices.size())};
  for (size_t i = 0; i < m.positions.size(); ++i) {
    const Vector3 p = m.positions[i];
    const Vector3 n = i < m.normals.size() ? m.normals[i] : Vector3::Up();
    const Vector2 uv = i < m.uvs.size() ? m.uvs[i] : Vector2{};
    const Color c = i < m.colors.size() ? m.colors[i] : Color::White();
    vertices_.insert(vertices_.end(), {p.x, p.y, p.z, uv.x, n.x, n.y, n.z, uv.y, c.r, c.g, c.b, c.a});
  }
  // The split only widens, and all instances share it: a largest mesh of 5 vertices needs 3 bits.
  largest_ = std::max(largest_, place.vertices);
  while ((1u << vertex_bits_) < largest_) ++vertex_bits_;
  stale_ = true;
  // References into an unordered_map survive later insertions, so a returned Place stays valid as
  // more meshes are added.
  return meshes_.emplace(mesh.get(), std::make_pair(mesh, place)).first->second.second;
}

void MeshTextures::Upload(const std::vector<float>& instances, const std::vector<const Mesh*>& mesh_of_instance) {
  if (stale_) {
    glBindTexture(GL_TEXTURE_2D, vertex_tex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kWidth, RowsFor(vertices_.size() / 4), 0, GL_RGBA, GL_FLOAT,
                 Rows(vertices_).data());
    stale_ = false;
  }
  const int rows = RowsFor(instances.size() / 4);
  glBindTexture(GL_TEXTURE_2D, instance_tex_);
  if (rows > instance_rows_) {
    // At least doubling keeps a slowly growing scene from reallocating every frame.
    instance_rows_ = std::max(rows, instance_rows_ * 2);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kWidth, instance_rows_, 0, GL_RGBA, GL_FLOAT, nullptr);
  }
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWidth, rows, GL_RGBA, GL_FLOAT, Rows(instances).data());
  // The corners change only with what is drawn, not with where it stands.
  if (mesh_of_instance == drawn_ && vertex_bits_ == drawn_bits_) return;
  std::vector<uint32_t> corners;
  for (size_t i = 0; i < mesh_of_instance.size(); ++i) {
    const auto& [mesh, place] = meshes_.at(mesh_of_instance[i]);
    const uint32_t instance = static_cast<uint32_t>(i) << vertex_bits_;
    // A corner past its mesh's vertices (bad data) must not name another instance's.
    for (uint32_t index : mesh->indices) corners.push_back(instance | (index < place.vertices ? index : 0u));
  }
  glBindVertexArray(vao_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, corners.size() * sizeof(uint32_t), corners.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  drawn_ = mesh_of_instance;
  drawn_bits_ = vertex_bits_;
}

void MeshTextures::Bind(int unit) const {
  glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(GL_TEXTURE_2D, vertex_tex_);
  glActiveTexture(GL_TEXTURE0 + unit + 1);
  glBindTexture(GL_TEXTURE_2D, instance_tex_);
  // Unit 0 is made active again because MeshPass binds each material's texture without choosing a
  // unit.
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
}

}  // namespace engine
