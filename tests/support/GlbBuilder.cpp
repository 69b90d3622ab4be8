/*
 * Builds a glTF model in memory and turns it into .glb bytes. The constructor lays down the fixed
 * frame of one buffer, mesh, node and scene, on which the other methods rely at index 0. Each
 * primitive appends its arrays to that buffer and keeps only accessor indices. DrawLastAsPoints
 * and ClaimCount change the newest primitive, so one must have been added before them.
 */
#include "tests/support/GlbBuilder.h"

#include <tiny_gltf.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace test {

using engine::Color;
using engine::Vector3;

struct GlbBuilder::Impl {
  tinygltf::Model model;

  // Appends raw data as a buffer view and an accessor over it; returns the accessor.
  int Accessor(const void* data, size_t bytes, size_t count, int component, int type, bool with_bounds = false,
               const std::vector<Vector3>* points = nullptr) {
    // glTF wants accessor data to start at a multiple of its component size, which is 4 bytes for
    // the floats and 32-bit indices used here. A buffer of 10 bytes would get two zeros, and the
    // new view would start at 12.
    std::vector<unsigned char>& buf = model.buffers[0].data;
    while (buf.size() % 4) buf.push_back(0);
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = buf.size();
    view.byteLength = bytes;
    buf.insert(buf.end(), static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + bytes);
    model.bufferViews.push_back(view);
    tinygltf::Accessor a;
    a.bufferView = static_cast<int>(model.bufferViews.size() - 1);
    a.byteOffset = 0;
    a.componentType = component;
    a.count = count;
    a.type = type;
    // glTF requires bounds on POSITION, so only positions ask for them. They are taken per axis:
    // the unit quad gives (-0.5, -0.5, 0) and (0.5, 0.5, 0).
    if (with_bounds && points && !points->empty()) {
      Vector3 lo = (*points)[0], hi = lo;
      for (const Vector3& p : *points) {
        lo = Vector3::Min(lo, p);
        hi = Vector3::Max(hi, p);
      }
      a.minValues = {lo.x, lo.y, lo.z};
      a.maxValues = {hi.x, hi.y, hi.z};
    }
    model.accessors.push_back(a);
    return static_cast<int>(model.accessors.size() - 1);
  }
};

GlbBuilder::GlbBuilder() : impl_(std::make_unique<Impl>()) {
  tinygltf::Model& m = impl_->model;
  m.asset.version = "2.0";
  m.buffers.emplace_back();
  m.meshes.emplace_back();
  m.meshes[0].name = "body";
  tinygltf::Node node;
  node.mesh = 0;
  m.nodes.push_back(node);
  tinygltf::Scene scene;
  scene.nodes = {0};
  m.scenes.push_back(scene);
  m.defaultScene = 0;
}

GlbBuilder::~GlbBuilder() = default;

int GlbBuilder::Material(const std::string& name, Color linear_base) {
  tinygltf::Material mat;
  mat.name = name;
  mat.pbrMetallicRoughness.baseColorFactor = {linear_base.r, linear_base.g, linear_base.b, linear_base.a};
  impl_->model.materials.push_back(mat);
  return static_cast<int>(impl_->model.materials.size() - 1);
}

void GlbBuilder::Primitive(const std::vector<Vector3>& positions, const std::vector<uint32_t>& indices, int material,
                           const std::vector<Color>& colors, const std::vector<Vector3>& normals) {
  tinygltf::Primitive prim;
  prim.mode = TINYGLTF_MODE_TRIANGLES;
  prim.material = material;
  // The view sets no stride, so readers take the elements as tightly packed: Vector3 must stay
  // exactly three floats and Color exactly four, or the bytes copied here no longer match the
  // declared types.
  prim.attributes["POSITION"] = impl_->Accessor(positions.data(), positions.size() * sizeof(Vector3), positions.size(),
                                                TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, true, &positions);
  if (!normals.empty())
    prim.attributes["NORMAL"] = impl_->Accessor(normals.data(), normals.size() * sizeof(Vector3), normals.size(),
                                                TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3);
  if (!colors.empty())
    prim.attributes["COLOR_0"] = impl_->Accessor(colors.data(), colors.size() * sizeof(Color), colors.size(),
                                                 TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4);
  prim.indices = impl_->Accessor(indices.data(), indices.size() * sizeof(uint32_t), indices.size(),
                                 TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR);
  impl_->model.meshes[0].primitives.push_back(prim);
}

void GlbBuilder::DrawLastAsPoints() { impl_->model.meshes[0].primitives.back().mode = TINYGLTF_MODE_POINTS; }

void GlbBuilder::ClaimCount(const std::string& accessor, uint64_t count) {
  const tinygltf::Primitive& prim = impl_->model.meshes[0].primitives.back();
  // at() throws for an attribute the primitive was built without, such as "COLOR_0" when no
  // colours were given.
  const int index = accessor == "indices" ? prim.indices : prim.attributes.at(accessor);
  // Only the declared count changes; the buffer view keeps its real length, so the two disagree.
  impl_->model.accessors.at(static_cast<size_t>(index)).count = count;
}

void GlbBuilder::Place(Vector3 translation, Vector3 scale) {
  impl_->model.nodes[0].translation = {translation.x, translation.y, translation.z};
  impl_->model.nodes[0].scale = {scale.x, scale.y, scale.z};
}

std::string GlbBuilder::Bytes() const {
  tinygltf::TinyGLTF gltf;
  std::ostringstream out;
  tinygltf::Model copy = impl_->model;
  // Rounds the size up to a multiple of 4, as the chunks of a .glb need: 10 becomes 13 / 4 * 4 =
  // 12. Done on the copy, so the builder can go on growing its own buffer.
  copy.buffers[0].data.resize((copy.buffers[0].data.size() + 3) / 4 * 4);
  if (!gltf.WriteGltfSceneToStream(&copy, out, false, true)) throw std::runtime_error("cannot write the test model");
  return out.str();
}

void GlbBuilder::Write(const std::string& path) const {
  std::ofstream f(path, std::ios::binary);
  f << Bytes();
  // Tested after the write, so a file that could not be opened throws here as well.
  if (!f) throw std::runtime_error("cannot write '" + path + "'");
}

std::vector<Vector3> QuadFacingPlusZ() { return {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}}; }

// Both orders split the quad along the diagonal from corner 0 to corner 2; swapping the last two
// indices of each triangle turns its front to -Z.
std::vector<uint32_t> QuadIndices(bool flip) {
  if (flip) return {0, 2, 1, 0, 3, 2};
  return {0, 1, 2, 0, 2, 3};
}

}  // namespace test
