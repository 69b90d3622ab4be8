#include "engine/render/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <unordered_map>

#include "engine/assets/TextureAsset.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/ModelAsset.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/TrailRenderer.h"
#include "engine/math/Mathf.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/UiRenderer.h"

// Static, so that another part of the program may carry its own copy of stb.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace engine {

namespace {

const char* kLitVertex = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_m0;
layout(location = 4) in vec4 a_m1;
layout(location = 5) in vec4 a_m2;
layout(location = 6) in vec4 a_m3;
layout(location = 7) in vec4 a_extra;
layout(location = 8) in vec4 a_color;
uniform mat4 u_view_proj;
uniform mat4 u_light_view_proj;
out vec4 v_color;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_light_pos;
out float v_receive;
void main() {
  mat4 m = mat4(a_m0, a_m1, a_m2, a_m3);
  vec4 world = m * vec4(a_pos, 1.0);
  // Inverse transpose: parts are boxes scaled unevenly, and their normals must stay square to faces.
  v_normal = transpose(inverse(mat3(m))) * a_normal;
  v_uv = a_uv;
  v_color = a_color;
  v_light_pos = u_light_view_proj * world;
  v_receive = a_extra.x;
  gl_Position = u_view_proj * world;
}
)";

const char* kLitFragment = R"(
in vec4 v_color;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_light_pos;
in float v_receive;
uniform vec4 u_color;
uniform sampler2D u_texture;
uniform float u_use_texture;
uniform vec2 u_texture_scale;
uniform float u_unlit;
uniform vec3 u_light_dir;
uniform vec3 u_light_color;
uniform vec3 u_ambient;
uniform float u_shadow_strength;
uniform float u_shadows_on;
uniform highp sampler2DShadow u_shadow_map;
out vec4 o_color;
float Lit(float ndotl) {
  vec3 p = v_light_pos.xyz / v_light_pos.w * 0.5 + 0.5;
  if (u_shadows_on < 0.5 || v_receive < 0.5 || p.z > 1.0 || any(lessThan(p.xy, vec2(0.0))) || any(greaterThan(p.xy, vec2(1.0))))
    return 1.0;
  float texel = 1.0 / float(textureSize(u_shadow_map, 0).x);
  float bias = max(0.004 * (1.0 - ndotl), 0.0015);
  float sum = 0.0;
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y)
      sum += texture(u_shadow_map, vec3(p.xy + vec2(float(x), float(y)) * texel, p.z - bias));
  return sum / 9.0;
}
void main() {
  vec4 base = u_color * v_color;
  if (u_use_texture > 0.5) base *= texture(u_texture, v_uv * u_texture_scale);
  if (u_unlit > 0.5) { o_color = base; return; }
  vec3 n = normalize(v_normal);
  float ndotl = max(dot(n, -u_light_dir), 0.0);
  float lit = ndotl > 0.0 ? Lit(ndotl) : 1.0;
  float shade = ndotl * (1.0 - u_shadow_strength * (1.0 - lit));
  o_color = vec4(base.rgb * (u_ambient + u_light_color * shade), base.a);
}
)";

const char* kDepthVertex = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 3) in vec4 a_m0;
layout(location = 4) in vec4 a_m1;
layout(location = 5) in vec4 a_m2;
layout(location = 6) in vec4 a_m3;
uniform mat4 u_light_view_proj;
void main() { gl_Position = u_light_view_proj * mat4(a_m0, a_m1, a_m2, a_m3) * vec4(a_pos, 1.0); }
)";

const char* kDepthFragment = R"(
out vec4 o_color;
void main() { o_color = vec4(1.0); }
)";

const char* kEffectVertex = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec4 a_color;
uniform mat4 u_view_proj;
out vec4 v_color;
void main() { v_color = a_color; gl_Position = u_view_proj * vec4(a_pos, 1.0); }
)";

const char* kEffectFragment = R"(
in vec4 v_color;
out vec4 o_color;
void main() { o_color = v_color; }
)";

struct Pose {
  Vector3 position;
  Quaternion rotation;
  Vector3 scale;
  bool operator==(const Pose&) const = default;
};

Pose PoseOf(const Transform* t) { return {t->position(), t->rotation(), t->lossy_scale()}; }

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei index_count = 0;
  std::shared_ptr<const Mesh> mesh;  // kept so the address stays this mesh's
};

struct Batch {
  const Mesh* mesh;
  int material;
  std::vector<float> instances;  // kInstanceFloats per instance
};

constexpr int kInstanceFloats = 20;  // model matrix, then receive-shadows flag and padding
constexpr int kVertexFloats = 12;    // position, normal, uv, linear colour

struct EffectVertex {
  float x, y, z, r, g, b, a;
};

}  // namespace

struct Renderer::Impl {
  AssetStore* store = nullptr;
  GLuint lit = 0, depth = 0, effect = 0;
  GLuint instance_vbo = 0, effect_vao = 0, effect_vbo = 0;
  GLuint shadow_fbo = 0, shadow_tex = 0, white_tex = 0;
  int shadow_size = 2048;
  std::unordered_map<const Mesh*, GpuMesh> meshes;
  std::map<std::string, GLuint> textures;
  std::map<std::string, const ModelAsset*> models;  // null: failed to load, already reported
  std::unordered_map<const Transform*, std::pair<Pose, Pose>> poses;  // (previous step, last step)
  std::vector<Material> frame_materials;
  std::vector<Batch> batches;
  std::vector<EffectVertex> effects;
  std::unique_ptr<UiRenderer> ui;

  GLint Uniform(GLuint p, const char* name) { return glGetUniformLocation(p, name); }

  GpuMesh& Upload(const std::shared_ptr<const Mesh>& m) {
    auto it = meshes.find(m.get());
    if (it != meshes.end()) return it->second;
    GpuMesh g;
    g.mesh = m;
    std::vector<float> verts;
    verts.reserve(m->positions.size() * kVertexFloats);
    for (size_t i = 0; i < m->positions.size(); ++i) {
      const Vector3 p = m->positions[i];
      const Vector3 n = i < m->normals.size() ? m->normals[i] : Vector3::Up();
      const Vector2 uv = i < m->uvs.size() ? m->uvs[i] : Vector2{};
      const Color c = i < m->colors.size() ? m->colors[i] : Color::White();
      verts.insert(verts.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, c.r, c.g, c.b, c.a});
    }
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, verts.size() * sizeof(float), verts.data(), GL_STATIC_DRAW);
    const GLsizei stride = kVertexFloats * sizeof(float);
    const auto at = [](int floats) { return reinterpret_cast<void*>(static_cast<uintptr_t>(floats * sizeof(float))); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(3));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, at(6));
    glEnableVertexAttribArray(8);
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, at(8));
    glGenBuffers(1, &g.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, m->indices.size() * sizeof(uint32_t), m->indices.data(), GL_STATIC_DRAW);
    g.index_count = static_cast<GLsizei>(m->indices.size());
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo);
    for (int a = 3; a < 8; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    return meshes.emplace(m.get(), std::move(g)).first->second;
  }

  // Points the instance attributes at one batch's slice of the shared instance buffer.
  void BindInstances(size_t first_float) {
    for (int a = 3; a < 8; ++a)
      glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, kInstanceFloats * sizeof(float),
                            reinterpret_cast<void*>((first_float + (a - 3) * 4) * sizeof(float)));
  }

  // A texture by asset key through the renderer's store; a refused, missing or broken one is logged
  // once and drawn untextured.
  GLuint Texture(const std::string& key) {
    if (key.empty()) return white_tex;
    auto it = textures.find(key);
    if (it != textures.end()) return it->second;
    GLuint tex = white_tex;
    try {
      tex = Upload(*store->Load<TextureAsset>(key));
    } catch (const std::exception& e) {
      Log::Error(std::string(e.what()) + ": drawn untextured");
    }
    textures[key] = tex;
    return tex;
  }

  // A model by asset key; a missing or malformed one is logged once, naming the key, and draws nothing.
  const ModelAsset* Model(const std::string& key) {
    auto it = models.find(key);
    if (it != models.end()) return it->second;
    const ModelAsset* model = nullptr;
    try {
      model = store->Load<ModelAsset>(key);
    } catch (const std::exception& e) {
      Log::Error(std::string(e.what()) + ": drawn as nothing");
    }
    models[key] = model;
    return model;
  }

  GLuint Upload(const TextureAsset& image) {
    // GL's rows go up from v = 0; the image's go down from its top.
    const size_t row = static_cast<size_t>(image.width) * 4;
    std::vector<uint8_t> flipped(image.pixels.size());
    for (int y = 0; y < image.height; ++y)
      std::copy_n(image.PixelAt(0, image.height - 1 - y), row, flipped.begin() + static_cast<ptrdiff_t>(y * row));
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return tex;
  }

  void MakeShadowMap() {
    if (shadow_tex) glDeleteTextures(1, &shadow_tex);
    glGenTextures(1, &shadow_tex);
    glBindTexture(GL_TEXTURE_2D, shadow_tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadow_size, shadow_size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    if (!shadow_fbo) glGenFramebuffers(1, &shadow_fbo);
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_tex, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  }

  int MaterialIndex(const Material& m) {
    for (size_t i = 0; i < frame_materials.size(); ++i)
      if (frame_materials[i] == m) return static_cast<int>(i);
    frame_materials.push_back(m);
    return static_cast<int>(frame_materials.size() - 1);
  }

  void Ribbon(const std::vector<Vector3>& pts, const Vector3& eye, float w0, float w1, Color c0, Color c1,
              const Color& tint) {
    if (pts.size() < 2) return;
    const size_t n = pts.size();
    Vector3 prev_l, prev_r;
    Color prev_c;
    for (size_t i = 0; i < n; ++i) {
      const Vector3 along = (pts[std::min(i + 1, n - 1)] - pts[i == 0 ? 0 : i - 1]).Normalized();
      const Vector3 side = Vector3::Cross(along, (eye - pts[i]).Normalized()).Normalized();
      const float t = static_cast<float>(i) / static_cast<float>(n - 1);
      const float w = Mathf::Lerp(w0, w1, t) * 0.5f;
      const Color c = Color::Lerp(c0, c1, t) * tint;
      const Vector3 l = pts[i] - side * w, r = pts[i] + side * w;
      if (i > 0) Quad(prev_l, prev_r, r, l, prev_c, c);
      prev_l = l;
      prev_r = r;
      prev_c = c;
    }
  }

  void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Color ca, Color cc) {
    auto v = [](Vector3 p, Color k) { return EffectVertex{p.x, p.y, p.z, k.r, k.g, k.b, k.a}; };
    effects.insert(effects.end(), {v(a, ca), v(b, ca), v(c, cc), v(a, ca), v(c, cc), v(d, cc)});
  }
};

Renderer::Renderer(AssetStore& store) : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  m.store = &store;
  m.lit = CompileShaderProgram(kLitVertex, kLitFragment, "renderer");
  m.depth = CompileShaderProgram(kDepthVertex, kDepthFragment, "renderer");
  m.effect = CompileShaderProgram(kEffectVertex, kEffectFragment, "renderer");
  glGenBuffers(1, &m.instance_vbo);
  glGenVertexArrays(1, &m.effect_vao);
  glGenBuffers(1, &m.effect_vbo);
  glBindVertexArray(m.effect_vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.effect_vbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(EffectVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(EffectVertex), reinterpret_cast<void*>(3 * sizeof(float)));
  glBindVertexArray(0);
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &m.white_tex);
  glBindTexture(GL_TEXTURE_2D, m.white_tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  m.MakeShadowMap();
  m.ui = std::make_unique<UiRenderer>([&m](const std::string& key) { return m.Texture(key); });
}

Renderer::~Renderer() {
  Impl& m = *impl_;
  m.ui.reset();
  for (auto& [mesh, g] : m.meshes) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
  }
  for (auto& [key, tex] : m.textures)
    if (tex != m.white_tex) glDeleteTextures(1, &tex);
  glDeleteTextures(1, &m.white_tex);
  glDeleteTextures(1, &m.shadow_tex);
  glDeleteFramebuffers(1, &m.shadow_fbo);
  glDeleteBuffers(1, &m.instance_vbo);
  glDeleteBuffers(1, &m.effect_vbo);
  glDeleteVertexArrays(1, &m.effect_vao);
  glDeleteProgram(m.lit);
  glDeleteProgram(m.depth);
  glDeleteProgram(m.effect);
}

void Renderer::SetShadowMapSize(int size) {
  impl_->shadow_size = std::max(size, 16);
  impl_->MakeShadowMap();
}

void Renderer::RecordPhysicsPoses() {
  std::unordered_map<const Transform*, std::pair<Pose, Pose>> next;
  next.reserve(impl_->poses.size());
  for (MeshRenderer* r : ComponentList<MeshRenderer>::All()) {
    const Transform* t = r->transform();
    const Pose now = PoseOf(t);
    auto it = impl_->poses.find(t);
    next.emplace(t, std::make_pair(it != impl_->poses.end() ? it->second.second : now, now));
  }
  impl_->poses = std::move(next);
}

void Renderer::Render(int width, int height, float alpha) {
  Impl& m = *impl_;
  stats_ = {};
  Camera* cam = Camera::main();
  glViewport(0, 0, width, height);
  glDepthMask(GL_TRUE);
  if (!cam) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    stats_.ui_draw_calls = m.ui->Render(width, height);
    stats_.draw_calls = stats_.ui_draw_calls;
    return;
  }
  const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
  cam->aspect = aspect;
  const Matrix4x4 view_proj = cam->ProjectionMatrix(aspect) * cam->world_to_camera_matrix();
  const Vector3 eye = cam->transform()->position();

  // Gather and batch. A pose the last physics step left untouched is drawn between that step and
  // the one before; anything moved since (by game code) is drawn where it is.
  m.frame_materials.clear();
  m.batches.clear();
  std::map<std::pair<const Mesh*, int>, size_t> batch_of;
  Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
  std::vector<std::pair<const std::shared_ptr<const Mesh>*, const Material*>> parts;
  const Material plain;
  for (MeshRenderer* r : ComponentList<MeshRenderer>::All()) {
    // What this renderer draws: its model's parts (skin parts in its own material), else its mesh.
    parts.clear();
    const Material& own = r->materials.empty() ? plain : r->materials[0];
    if (!r->model.empty()) {
      const ModelAsset* model = m.Model(r->model);
      if (!model) continue;
      for (const ModelPart& part : model->parts) parts.push_back({&part.mesh, part.skin ? &own : &part.material});
    } else {
      try {
        parts.push_back({&r->shared_mesh(), &own});
      } catch (const std::exception& e) {
        continue;  // an unknown mesh name draws nothing; the loader reports it where it was written
      }
    }
    const Transform* t = r->transform();
    Pose pose = PoseOf(t);
    if (auto it = m.poses.find(t); it != m.poses.end() && it->second.second == pose && alpha < 1.0f) {
      const Pose& a = it->second.first;
      pose = {Vector3::LerpUnclamped(a.position, pose.position, alpha), Quaternion::Slerp(a.rotation, pose.rotation, alpha),
              Vector3::LerpUnclamped(a.scale, pose.scale, alpha)};
    }
    const Matrix4x4 model = Matrix4x4::TRS(pose.position, pose.rotation, pose.scale);
    for (const auto& [mesh_ptr, material] : parts) {
      const Mesh* mesh = mesh_ptr->get();
      m.Upload(*mesh_ptr);
      const int mat = m.MaterialIndex(*material);
      auto [it, added] = batch_of.try_emplace({mesh, mat}, m.batches.size());
      if (added) m.batches.push_back({mesh, mat, {}});
      auto& inst = m.batches[it->second].instances;
      inst.insert(inst.end(), model.m, model.m + 16);
      inst.insert(inst.end(), {r->receive_shadows ? 1.0f : 0.0f, r->cast_shadows ? 1.0f : 0.0f, 0.0f, 0.0f});
      ++stats_.instances;
      for (int c = 0; c < 8; ++c) {
        const Vector3 corner{c & 1 ? mesh->bounds_max.x : mesh->bounds_min.x, c & 2 ? mesh->bounds_max.y : mesh->bounds_min.y,
                             c & 4 ? mesh->bounds_max.z : mesh->bounds_min.z};
        const Vector3 w = model.MultiplyPoint3x4(corner);
        lo = Vector3::Min(lo, w);
        hi = Vector3::Max(hi, w);
      }
    }
  }
  stats_.batches = static_cast<int>(m.batches.size());
  // Opaque first, then blended ones over them.
  std::stable_sort(m.batches.begin(), m.batches.end(), [&](const Batch& a, const Batch& b) {
    return m.frame_materials[a.material].transparent() < m.frame_materials[b.material].transparent();
  });
  // One upload for every batch; casters get a second, mesh-only grouping for the shadow pass.
  std::vector<float> all;
  std::vector<size_t> first;
  for (const Batch& b : m.batches) {
    first.push_back(all.size());
    all.insert(all.end(), b.instances.begin(), b.instances.end());
  }
  std::map<const Mesh*, std::vector<float>> casters;
  for (const Batch& b : m.batches)
    for (size_t i = 0; i < b.instances.size(); i += kInstanceFloats)
      if (b.instances[i + 17] > 0.5f && !m.frame_materials[b.material].transparent()) {
        auto& v = casters[b.mesh];
        v.insert(v.end(), b.instances.begin() + i, b.instances.begin() + i + kInstanceFloats);
      }
  const size_t caster_base = all.size();
  std::vector<std::pair<const Mesh*, size_t>> caster_first;
  for (auto& [mesh, v] : casters) {
    caster_first.push_back({mesh, all.size()});
    all.insert(all.end(), v.begin(), v.end());
  }
  (void)caster_base;
  glBindBuffer(GL_ARRAY_BUFFER, m.instance_vbo);
  glBufferData(GL_ARRAY_BUFFER, all.size() * sizeof(float), all.data(), GL_STREAM_DRAW);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Meshes wind clockwise seen from the front, and the projection keeps +X right and +Y up.
  glFrontFace(GL_CW);

  // Shadow pass.
  Light* light = Light::main();
  const bool shadows = light && light->shadows && !casters.empty() && lo.x <= hi.x;
  Matrix4x4 light_view_proj;
  if (shadows) {
    // Fit the light's box to the scene, but no larger than the camera's neighbourhood, so a level of
    // a hundred metres keeps sharp shadows near the truck.
    Vector3 centre = (lo + hi) * 0.5f;
    float radius = (hi - lo).Magnitude() * 0.5f + 0.5f;
    constexpr float kMaxRadius = 40.0f;
    if (radius > kMaxRadius) {
      centre = eye + cam->transform()->forward() * kMaxRadius * 0.75f;
      radius = kMaxRadius;
    }
    const Quaternion rot = light->transform()->rotation();
    const Vector3 dir = rot * Vector3::Forward();
    const Matrix4x4 light_view = Matrix4x4::TRS(centre - dir * (radius * 2), rot, Vector3::One()).Inverse();
    light_view_proj = Matrix4x4::Ortho(-radius, radius, -radius, radius, 0.05f, radius * 4) * light_view;
    GLint target = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    glBindFramebuffer(GL_FRAMEBUFFER, m.shadow_fbo);
    glViewport(0, 0, m.shadow_size, m.shadow_size);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);  // planes and open shapes cast from both sides
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(m.depth);
    glUniformMatrix4fv(m.Uniform(m.depth, "u_light_view_proj"), 1, GL_FALSE, light_view_proj.m);
    for (const auto& [mesh, start] : caster_first) {
      const GpuMesh& g = m.meshes.at(mesh);
      glBindVertexArray(g.vao);
      glBindBuffer(GL_ARRAY_BUFFER, m.instance_vbo);
      m.BindInstances(start);
      glDrawElementsInstanced(GL_TRIANGLES, g.index_count, GL_UNSIGNED_INT, nullptr,
                              static_cast<GLsizei>(casters[mesh].size() / kInstanceFloats));
      ++stats_.shadow_draw_calls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    glViewport(0, 0, width, height);
  }

  // Main pass.
  const Color bg = cam->background_color;
  glClearColor(bg.r, bg.g, bg.b, bg.a);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glUseProgram(m.lit);
  glUniformMatrix4fv(m.Uniform(m.lit, "u_view_proj"), 1, GL_FALSE, view_proj.m);
  glUniformMatrix4fv(m.Uniform(m.lit, "u_light_view_proj"), 1, GL_FALSE, light_view_proj.m);
  const Vector3 light_dir = light ? light->transform()->forward() : Vector3(0, -1, 0);
  const Color lc = light ? light->color * light->intensity : Color::Black();
  const Color amb = light ? light->ambient_color : Color(0.6f, 0.6f, 0.6f);
  glUniform3f(m.Uniform(m.lit, "u_light_dir"), light_dir.x, light_dir.y, light_dir.z);
  glUniform3f(m.Uniform(m.lit, "u_light_color"), lc.r, lc.g, lc.b);
  glUniform3f(m.Uniform(m.lit, "u_ambient"), amb.r, amb.g, amb.b);
  glUniform1f(m.Uniform(m.lit, "u_shadow_strength"), light ? Mathf::Clamp01(light->shadow_strength) : 0.0f);
  glUniform1f(m.Uniform(m.lit, "u_shadows_on"), shadows ? 1.0f : 0.0f);
  glUniform1i(m.Uniform(m.lit, "u_texture"), 0);
  glUniform1i(m.Uniform(m.lit, "u_shadow_map"), 1);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, m.shadow_tex);
  glActiveTexture(GL_TEXTURE0);
  const GLint u_color = m.Uniform(m.lit, "u_color"), u_use_tex = m.Uniform(m.lit, "u_use_texture"),
              u_scale = m.Uniform(m.lit, "u_texture_scale"), u_unlit = m.Uniform(m.lit, "u_unlit");
  bool blending = false;
  for (size_t i = 0; i < m.batches.size(); ++i) {
    const Batch& b = m.batches[i];
    const Material& mat = m.frame_materials[b.material];
    if (mat.transparent() && !blending) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
      blending = true;
    }
    glUniform4f(u_color, mat.color.r, mat.color.g, mat.color.b, mat.color.a);
    glUniform1f(u_use_tex, mat.texture.empty() ? 0.0f : 1.0f);
    glUniform2f(u_scale, mat.texture_scale.x, mat.texture_scale.y);
    glUniform1f(u_unlit, mat.unlit ? 1.0f : 0.0f);
    glBindTexture(GL_TEXTURE_2D, m.Texture(mat.texture));
    const GpuMesh& g = m.meshes.at(b.mesh);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.instance_vbo);
    m.BindInstances(first[i]);
    glDrawElementsInstanced(GL_TRIANGLES, g.index_count, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(b.instances.size() / kInstanceFloats));
    ++stats_.draw_calls;
  }

  // Lines, trails and particles: camera-facing geometry in one blended, unlit draw.
  m.effects.clear();
  for (LineRenderer* l : ComponentList<LineRenderer>::All()) {
    std::vector<Vector3> pts = l->positions;
    if (!l->use_world_space)
      for (Vector3& p : pts) p = l->transform()->TransformPoint(p);
    m.Ribbon(pts, eye, l->start_width, l->end_width, l->start_color, l->end_color, l->material.color);
  }
  for (TrailRenderer* t : ComponentList<TrailRenderer>::All()) {
    std::vector<Vector3> pts;
    for (auto it = t->points().rbegin(); it != t->points().rend(); ++it) pts.push_back(it->position);
    m.Ribbon(pts, eye, t->start_width, t->end_width, t->start_color, t->end_color, t->material.color);
  }
  const Vector3 right = cam->transform()->right(), up = cam->transform()->up();
  for (ParticleSystem* ps : ComponentList<ParticleSystem>::All())
    for (const auto& p : ps->particles()) {
      const float k = p.age / p.lifetime;
      const float half = p.size * Mathf::Lerp(1.0f, ps->end_size_factor, k) * 0.5f;
      const Color c = Color::Lerp(ps->start_color, ps->end_color, k) * ps->material.color;
      const Vector3 r = right * half, u = up * half;
      m.Quad(p.position - r - u, p.position - r + u, p.position + r + u, p.position + r - u, c, c);
    }
  if (!m.effects.empty()) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glUseProgram(m.effect);
    glUniformMatrix4fv(m.Uniform(m.effect, "u_view_proj"), 1, GL_FALSE, view_proj.m);
    glBindVertexArray(m.effect_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.effect_vbo);
    glBufferData(GL_ARRAY_BUFFER, m.effects.size() * sizeof(EffectVertex), m.effects.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m.effects.size()));
    ++stats_.draw_calls;
  }
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  stats_.draw_calls += stats_.shadow_draw_calls;
  stats_.ui_draw_calls = m.ui->Render(width, height);
  stats_.draw_calls += stats_.ui_draw_calls;
}

std::vector<uint8_t> ReadPixelsTopDown(int width, int height) {
  std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  std::vector<uint8_t> flipped(px.size());
  const size_t row = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y)
    std::copy_n(px.data() + (height - 1 - y) * row, row, flipped.data() + y * row);
  return flipped;
}

void WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4))
    throw std::runtime_error("cannot write the image file '" + path + "'");
}

}  // namespace engine
