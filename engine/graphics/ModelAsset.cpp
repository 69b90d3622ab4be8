/*
 * Turns the bytes of a glTF binary into an asset with one merged mesh per material. Parse lets
 * tinygltf decode the container, then a Loader walks the chosen scene's nodes, carrying the
 * accumulated transform down, and appends world-space triangles to the mesh of their material. The
 * accessor readers check layout and range before touching a buffer, so the triangle code can index
 * their results directly. Once the walk is done, Parse converts the materials, names the meshes,
 * computes bounds and moves the meshes into the parts. Bad input ends in a std::runtime_error that
 * names the model's key.
 */
#include "engine/graphics/ModelAsset.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <stdexcept>

#include "engine/math/Matrix4x4.h"

namespace engine {

namespace {

// The message opens with the key, so callers pass only the rest of the sentence. It never returns,
// so code after a failed check can rely on the checked condition.
[[noreturn]] void Fail(const std::string& key, const std::string& why) {
  throw std::runtime_error("model '" + key + "' " + why);
}

// glTF colours are linear; the engine's material colours are display (sRGB) values.
float LinearToDisplay(float c) {
  // The clamp also keeps a negative base out of pow. A linear 0.5 comes out as about 0.735.
  c = std::clamp(c, 0.0f, 1.0f);
  return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

// Whether an accessor's count elements of element_bytes each, stride apart from offset, lie within
// its view and the view within its buffer. Only differences of values already known to be in range
// are taken, so no sum or product can wrap, however large the file's numbers.
bool WithinBuffer(const tinygltf::Accessor& a, const tinygltf::BufferView& view, size_t buffer_bytes, size_t stride,
                  size_t element_bytes) {
  // The offset is compared first, because the subtraction after it would wrap if the offset were
  // larger than the buffer.
  if (view.byteOffset > buffer_bytes || view.byteLength > buffer_bytes - view.byteOffset) return false;
  // An empty accessor needs no bytes, and count - 1 below would wrap for it.
  if (a.count == 0) return true;
  if (a.byteOffset > view.byteLength || element_bytes > view.byteLength - a.byteOffset) return false;
  // The last element needs only its own bytes, not a whole stride. With 3 elements of 12 bytes at
  // stride 16 in a 44-byte view, (44 - 12) / 16 = 2 covers count - 1 = 2, though 3 × 16 is 48.
  return a.count - 1 <= (view.byteLength - a.byteOffset - element_bytes) / stride;
}

// Reads an accessor as floats (normalised integers scaled to 0..1), `width` per element, with every
// offset checked against its buffer, so a truncated file is an error rather than a stray read.
std::vector<float> ReadFloats(const tinygltf::Model& m, int index, int width, const std::string& key, const char* what) {
  if (index < 0 || index >= static_cast<int>(m.accessors.size())) Fail(key, std::string("has no accessor for ") + what);
  const tinygltf::Accessor& a = m.accessors[index];
  if (a.sparse.isSparse) Fail(key, std::string("uses a sparse accessor for ") + what);
  const int n = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
  // Only a width of 4 may come one component short, so RGB colours are accepted beside RGBA; other
  // widths must match exactly.
  if (n < width - (width == 4 ? 1 : 0) || n > width)
    Fail(key, std::string("has ") + std::to_string(n) + " components in " + what + ", expected " + std::to_string(width));
  if (a.bufferView < 0 || a.bufferView >= static_cast<int>(m.bufferViews.size())) Fail(key, std::string("has no data for ") + what);
  const tinygltf::BufferView& view = m.bufferViews[a.bufferView];
  if (view.buffer < 0 || view.buffer >= static_cast<int>(m.buffers.size())) Fail(key, std::string("has no buffer for ") + what);
  const std::vector<unsigned char>& data = m.buffers[view.buffer].data;
  const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
  const int stride = a.ByteStride(view);
  // This must come before WithinBuffer, which divides by the stride, and before the casts to
  // size_t, which would turn a negative value into a huge one.
  if (size <= 0 || stride <= 0) Fail(key, std::string("has a bad layout for ") + what);
  if (!WithinBuffer(a, view, data.size(), static_cast<size_t>(stride), static_cast<size_t>(n * size)))
    Fail(key, std::string("reads past its buffer in ") + what);
  const size_t start = view.byteOffset + a.byteOffset;
  std::vector<float> out(a.count * width, 1.0f);  // a missing alpha reads as opaque
  for (size_t i = 0; i < a.count; ++i)
    for (int c = 0; c < n; ++c) {
      const unsigned char* p = data.data() + start + i * stride + c * size;
      float v = 0;
      switch (a.componentType) {
        // Copied rather than read through a cast pointer, since nothing here guarantees that p is
        // aligned for a float.
        case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&v, p, 4); break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: v = *p / 255.0f; break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
          uint16_t s;
          std::memcpy(&s, p, 2);
          v = s / 65535.0f;
          break;
        }
        default: Fail(key, std::string("has an unsupported component type in ") + what);
      }
      out[i * width + c] = v;
    }
  return out;
}

// A negative index marks a primitive without indices: its vertices are used in order, so 6
// vertices give 0 to 5, two triangles. Otherwise the indices are widened to 32 bits whatever their
// stored size.
std::vector<uint32_t> ReadIndices(const tinygltf::Model& m, int index, size_t vertices, const std::string& key) {
  std::vector<uint32_t> out;
  if (index < 0) {
    for (size_t i = 0; i < vertices; ++i) out.push_back(static_cast<uint32_t>(i));
    return out;
  }
  if (index >= static_cast<int>(m.accessors.size())) Fail(key, "has no accessor for its indices");
  const tinygltf::Accessor& a = m.accessors[index];
  if (a.sparse.isSparse || a.bufferView < 0 || a.bufferView >= static_cast<int>(m.bufferViews.size()))
    Fail(key, "has no data for its indices");
  const tinygltf::BufferView& view = m.bufferViews[a.bufferView];
  if (view.buffer < 0 || view.buffer >= static_cast<int>(m.buffers.size())) Fail(key, "has no buffer for its indices");
  const std::vector<unsigned char>& data = m.buffers[view.buffer].data;
  const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
  const int stride = a.ByteStride(view);
  if (size <= 0 || stride <= 0 || !WithinBuffer(a, view, data.size(), static_cast<size_t>(stride), static_cast<size_t>(size)))
    Fail(key, "reads past its buffer in its indices");
  const size_t start = view.byteOffset + a.byteOffset;
  for (size_t i = 0; i < a.count; ++i) {
    const unsigned char* p = data.data() + start + i * stride;
    uint32_t v = 0;
    switch (a.componentType) {
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: v = *p; break;
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        uint16_t s;
        std::memcpy(&s, p, 2);
        v = s;
        break;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: std::memcpy(&v, p, 4); break;
      default: Fail(key, "has indices that are not unsigned integers");
    }
    // AddPrimitive uses these values to address positions, normals and colours without checking
    // again, so this is the check that keeps those reads in range.
    if (v >= vertices) Fail(key, "has an index past its vertices");
    out.push_back(v);
  }
  return out;
}

// A full matrix takes precedence over separate translation, rotation and scale. Its 16 values are
// copied in file order, which in glTF is column by column. Parts the node leaves out keep their
// identity values.
Matrix4x4 NodeMatrix(const tinygltf::Node& node) {
  Matrix4x4 local;
  if (node.matrix.size() == 16) {
    for (int i = 0; i < 16; ++i) local.m[i] = static_cast<float>(node.matrix[i]);
    return local;
  }
  Vector3 t, s{1, 1, 1};
  Quaternion r = Quaternion::Identity();
  if (node.translation.size() == 3) t = {float(node.translation[0]), float(node.translation[1]), float(node.translation[2])};
  if (node.scale.size() == 3) s = {float(node.scale[0]), float(node.scale[1]), float(node.scale[2])};
  if (node.rotation.size() == 4)
    r = Quaternion(float(node.rotation[0]), float(node.rotation[1]), float(node.rotation[2]), float(node.rotation[3]));
  return Matrix4x4::TRS(t, r, s);
}

// Gathers triangles across the whole node walk, so nodes that share a material end up in one mesh.
// It only refers to the model and key, which must outlive it. The map is ordered, so parts later
// come out by rising material index, those without a material first.
struct Loader {
  const tinygltf::Model& model;
  const std::string& key;
  std::map<int, Mesh> by_material;  // glTF material index (-1: none) to merged triangles

  // Reads and checks the attributes before appending anything. The counts must agree because one
  // index addresses position, normal and colour alike.
  void AddPrimitive(const tinygltf::Primitive& prim, const Matrix4x4& world, const std::string& mesh_name) {
    const std::string where = "mesh '" + mesh_name + "'";
    if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) Fail(key, "has " + where + " drawn as points or lines");
    const auto pos_it = prim.attributes.find("POSITION");
    if (pos_it == prim.attributes.end()) Fail(key, "has " + where + " without positions");
    const std::vector<float> pos = ReadFloats(model, pos_it->second, 3, key, "POSITION");
    const size_t count = pos.size() / 3;
    std::vector<float> normals, colors;
    if (auto it = prim.attributes.find("NORMAL"); it != prim.attributes.end()) {
      normals = ReadFloats(model, it->second, 3, key, "NORMAL");
      if (normals.size() / 3 != count) Fail(key, "has " + where + " with fewer normals than positions");
    }
    if (auto it = prim.attributes.find("COLOR_0"); it != prim.attributes.end()) {
      colors = ReadFloats(model, it->second, 4, key, "COLOR_0");
      if (colors.size() / 4 != count) Fail(key, "has " + where + " with fewer colours than positions");
    }
    const std::vector<uint32_t> idx = ReadIndices(model, prim.indices, count, key);
    if (idx.size() % 3 != 0) Fail(key, "has " + where + " whose indices are not whole triangles");
    // The inverse transpose keeps normals perpendicular under uneven scale. Stretching x by 2
    // turns the normal (1, 1, 0) into (0.5, 1, 0) and the surface direction (1, -1, 0) into (2,
    // -1, 0); their dot product is still 0.
    const Matrix4x4 normal_matrix = [&] {
      Matrix4x4 inv = world.Inverse(), t;
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) t.At(r, c) = inv.At(c, r);
      return t;
    }();
    // A mirroring node transform turns the faces inside out; swapping two corners turns them back.
    const float det = Vector3::Dot(Vector3::Cross(world.MultiplyVector({1, 0, 0}), world.MultiplyVector({0, 1, 0})),
                                   world.MultiplyVector({0, 0, 1}));
    // This creates an entry even when the primitive has no indices, which is why Parse skips empty
    // meshes.
    Mesh& out = by_material[prim.material];
    for (size_t t = 0; t < idx.size(); t += 3) {
      uint32_t tri[3] = {idx[t], idx[t + 1], idx[t + 2]};
      // A scale of (-1, 1, 1) gives det = -1, so corners 0, 1, 2 become 0, 2, 1. Swapping before
      // the positions are fetched makes the flat normal follow the corrected order too.
      if (det < 0) std::swap(tri[1], tri[2]);
      Vector3 p[3];
      for (int k = 0; k < 3; ++k) {
        const float* q = &pos[tri[k] * 3];
        p[k] = world.MultiplyPoint3x4({q[0], q[1], q[2]});
      }
      // Without normals the model is shaded flat, which suits low-poly art anyway.
      const Vector3 face = Vector3::Cross(p[1] - p[0], p[2] - p[0]).Normalized();
      for (int k = 0; k < 3; ++k) {
        Vector3 n = face;
        if (!normals.empty()) {
          const float* q = &normals[tri[k] * 3];
          n = normal_matrix.MultiplyVector({q[0], q[1], q[2]}).Normalized();
        }
        out.positions.push_back(p[k]);
        out.normals.push_back(n);
        // Texture coordinates in the file are not read; a default entry keeps this list as long as
        // the positions.
        out.uvs.push_back({});
        if (!colors.empty()) {
          const float* c = &colors[tri[k] * 4];
          out.colors.push_back({c[0], c[1], c[2], c[3]});
        } else {
          // Another primitive of the same material may have colours, so white fills in to keep the
          // lists parallel.
          out.colors.push_back(Color::White());
        }
        // Corners are not shared: each one becomes a new vertex, so a quad with 6 indices adds 6
        // vertices, and the indices simply count up across merged primitives.
        out.indices.push_back(static_cast<uint32_t>(out.positions.size() - 1));
      }
    }
  }

  void AddNode(int index, const Matrix4x4& parent, int depth) {
    if (index < 0 || index >= static_cast<int>(model.nodes.size())) Fail(key, "names a node that does not exist");
    // The root has depth 0. The limit turns a node cycle into an error instead of endless
    // recursion.
    if (depth > 64) Fail(key, "has nodes nested too deep (a cycle?)");
    const tinygltf::Node& node = model.nodes[index];
    // The node's own transform applies first, then its ancestors'.
    const Matrix4x4 world = parent * NodeMatrix(node);
    if (node.mesh >= 0) {
      if (node.mesh >= static_cast<int>(model.meshes.size())) Fail(key, "names a mesh that does not exist");
      const tinygltf::Mesh& mesh = model.meshes[node.mesh];
      for (const tinygltf::Primitive& prim : mesh.primitives) AddPrimitive(prim, world, mesh.name);
    }
    for (int child : node.children) AddNode(child, world, depth + 1);
  }
};

}  // namespace

std::unique_ptr<ModelAsset> ModelAsset::Parse(const std::string& key, const std::string& bytes) {
  tinygltf::TinyGLTF gltf;
  // Models carry colours, not images; an embedded image is not decoded.
  gltf.SetImageLoader([](tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
                         void*) { return true; },
                      nullptr);
  tinygltf::Model model;
  std::string err, warn;
  // The loader takes the length as an unsigned int, so a larger size would be cut short by the
  // cast below.
  if (bytes.size() > 0xffffffffu) Fail(key, "is too large");
  if (!gltf.LoadBinaryFromMemory(&model, &err, &warn, reinterpret_cast<const unsigned char*>(bytes.data()),
                                 static_cast<unsigned int>(bytes.size())))
    Fail(key, "is not a glTF binary: " + (err.empty() ? std::string("unreadable") : err));
  Loader loader{model, key, {}};
  if (!model.scenes.empty()) {
    // A default scene that is absent or out of range falls back to the first one.
    const int scene = model.defaultScene >= 0 && model.defaultScene < static_cast<int>(model.scenes.size()) ? model.defaultScene : 0;
    for (int node : model.scenes[scene].nodes) loader.AddNode(node, Matrix4x4::Identity(), 0);
  } else {
    // A file without scenes still has meshes; they stand at the origin.
    for (const tinygltf::Mesh& mesh : model.meshes)
      for (const tinygltf::Primitive& prim : mesh.primitives) loader.AddPrimitive(prim, Matrix4x4::Identity(), mesh.name);
  }
  auto asset = std::make_unique<ModelAsset>();
  bool any = false;
  for (auto& [material_index, mesh] : loader.by_material) {
    if (mesh.indices.empty()) continue;
    ModelPart part;
    // Triangles without a material keep the default Material, which is white.
    if (material_index >= 0) {
      if (material_index >= static_cast<int>(model.materials.size())) Fail(key, "names a material that does not exist");
      const tinygltf::Material& gm = model.materials[material_index];
      const std::vector<double>& f = gm.pbrMetallicRoughness.baseColorFactor;
      part.material.name = gm.name;
      // Alpha counts only in BLEND mode: 0.4 stays 0.4 there and becomes 1 in other modes. It is
      // coverage rather than colour, so it skips the display conversion.
      if (f.size() == 4)
        part.material.color = {LinearToDisplay(float(f[0])), LinearToDisplay(float(f[1])), LinearToDisplay(float(f[2])),
                               gm.alphaMode == "BLEND" ? std::clamp(float(f[3]), 0.0f, 1.0f) : 1.0f};
      part.material.unlit = gm.extensions.contains("KHR_materials_unlit");
      part.skin = gm.name == "skin";
    }
    // Gives names such as "models/van_cab.glb#skin"; an unnamed material shows its index, and -1
    // stands for none.
    mesh.name = key + "#" + (part.material.name.empty() ? std::to_string(material_index) : part.material.name);
    mesh.RecalculateBounds();
    // The first non-empty mesh seeds the bounds, so the asset's initial values never stretch the
    // box.
    if (!any) {
      asset->bounds_min = mesh.bounds_min;
      asset->bounds_max = mesh.bounds_max;
      any = true;
    }
    asset->bounds_min = Vector3::Min(asset->bounds_min, mesh.bounds_min);
    asset->bounds_max = Vector3::Max(asset->bounds_max, mesh.bounds_max);
    // The mesh is moved out and const from here on, so its name and bounds have to be set before
    // this.
    part.mesh = std::make_shared<const Mesh>(std::move(mesh));
    asset->parts.push_back(std::move(part));
  }
  // Also reached when the file has primitives but all of them are empty, so a returned asset has
  // at least one part.
  if (!any) Fail(key, "has no triangles");
  return asset;
}

}  // namespace engine
