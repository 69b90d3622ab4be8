#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

struct Mesh;

/// Every mesh the renderer draws, read by the shaders through textures, so that one draw can show
/// many meshes: each vertex as three RGBA32F texels (position and u, normal and v, linear colour),
/// and each frame's instances as kInstanceTexels RGBA32F texels, both kWidth texels wide. The
/// frame's triangles are one element buffer in the instances' order: instance i's corner on its
/// mesh's vertex v is the number i << vertex_bits() | v, which the vertex shader takes apart (see
/// kMeshTexturesGlsl). Needs a current GL context for its whole life.
class MeshTextures {
 public:
  /// Texels a row (the least texture size every GLES 3 device takes).
  static constexpr int kWidth = 2048;
  static constexpr int kInstanceTexels = 8;
  /// A mesh's place among the vertices, and its triangle corners.
  struct Place {
    uint32_t first_vertex = 0, vertices = 0, corners = 0;
  };

  MeshTextures();
  ~MeshTextures();
  MeshTextures(const MeshTextures&) = delete;
  MeshTextures& operator=(const MeshTextures&) = delete;

  /// A mesh's place; one seen for the first time is added (and goes to the GPU with the next Upload).
  /// The mesh is kept, so that its address stays its own.
  const Place& Add(const std::shared_ptr<const Mesh>& mesh);
  /// Puts the frame on the GPU: the meshes added since, the instances (kInstanceTexels × 4 floats
  /// each; texel 7 starts with the first vertex of the instance's mesh) and, when the instances'
  /// meshes are not those of the last frame, their corners in that order. Every mesh was added.
  void Upload(const std::vector<float>& instances, const std::vector<const Mesh*>& mesh_of_instance);
  /// Bits of an element number that name the vertex of its instance's mesh.
  int vertex_bits() const { return vertex_bits_; }
  /// Binds the vertex and instance textures to the texture units unit and unit + 1, and the vertex
  /// array whose element buffer holds the frame's corners.
  void Bind(int unit) const;

 private:
  std::unordered_map<const Mesh*, std::pair<std::shared_ptr<const Mesh>, Place>> meshes_;
  std::vector<float> vertices_;  // 12 floats a vertex
  uint32_t largest_ = 1;         // vertices of the largest mesh
  int vertex_bits_ = 0;
  bool stale_ = true;            // vertices added since the last upload
  std::vector<const Mesh*> drawn_;  // the meshes of the corners on the GPU, one an instance
  int drawn_bits_ = -1;
  unsigned vertex_tex_ = 0, instance_tex_ = 0, vao_ = 0, corners_ = 0;
  int instance_rows_ = 0;
};

/// The shader text that reads MeshTextures (uniforms u_vertices, u_instances, u_vertex_bits):
/// InstanceTexel(instance, k) and VertexOf(gl_VertexID), the instance and vertex of an element.
extern const char* const kMeshTexturesGlsl;

}  // namespace engine
