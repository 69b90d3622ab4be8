#include "engine/render/Renderer.h"

#include "engine/render/Gl.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "engine/assets/TextureAsset.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Atmosphere.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/ModelAsset.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/TrailRenderer.h"
#include "engine/math/Mathf.h"
#include "engine/render/MeshTextures.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/UiRenderer.h"

// Static, so that another part of the program may carry its own copy of stb.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace engine {

namespace {

// Each vertex is read from the mesh textures (engine/render/MeshTextures), so one draw shows every
// mesh of a run.
const char* kLitVertex = R"(
uniform mat4 u_view_proj;
uniform mat4 u_light_view_proj;
out vec4 v_tint;
out vec4 v_color;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_light_pos;
out vec3 v_world;
out float v_receive;
flat out float v_unlit;
flat out float v_use_texture;
flat out vec2 v_texture_scale;
void main() {
  MeshVertex mv = VertexOf(gl_VertexID);
  mat4 m = mat4(InstanceTexel(mv.instance, 0), InstanceTexel(mv.instance, 1), InstanceTexel(mv.instance, 2),
                InstanceTexel(mv.instance, 3));
  vec4 extra = InstanceTexel(mv.instance, 4);  // receive, cast, unlit, textured
  vec4 world = m * vec4(mv.position, 1.0);
  // Inverse transpose: parts are boxes scaled unevenly, and their normals must stay square to faces.
  v_normal = transpose(inverse(mat3(m))) * mv.normal;
  v_uv = mv.uv;
  v_color = mv.color;
  v_tint = InstanceTexel(mv.instance, 5);
  v_texture_scale = InstanceTexel(mv.instance, 6).xy;
  v_light_pos = u_light_view_proj * world;
  v_world = world.xyz;
  v_receive = extra.x;
  v_unlit = extra.z;
  v_use_texture = extra.w;
  gl_Position = u_view_proj * world;
}
)";

// Colours arrive as display (sRGB) values and light adds up in linear space; the result is encoded
// for the display again, so a half-lit face looks half as bright rather than a quarter.
const char* kLitFragment = R"(
in vec4 v_tint;
in vec4 v_color;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_light_pos;
in vec3 v_world;
in float v_receive;
flat in float v_unlit;
flat in float v_use_texture;
flat in vec2 v_texture_scale;
uniform sampler2D u_texture;
uniform vec3 u_light_dir;
uniform vec3 u_light_color;
uniform vec3 u_ambient_sky;
uniform vec3 u_ambient_ground;
uniform float u_shadow_strength;
uniform float u_shadows_on;
uniform vec3 u_eye;
uniform vec3 u_fog_color;
uniform vec4 u_fog;  // start, end, density, on
uniform highp sampler2DShadow u_shadow_map;
out vec4 o_color;
vec3 ToLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
vec3 ToDisplay(vec3 c) { return pow(max(c, vec3(0.0)), vec3(1.0 / 2.2)); }
// A disc of taps around the shadow map point; with the hardware's bilinear compare each tap is
// already a 2x2 filter, so edges come out soft.
const vec2 kDisc[12] = vec2[12](vec2(-0.326, -0.406), vec2(-0.840, -0.074), vec2(-0.696, 0.457), vec2(-0.203, 0.621),
                                vec2(0.962, -0.195), vec2(0.473, -0.480), vec2(0.519, 0.767), vec2(0.185, -0.893),
                                vec2(0.507, 0.064), vec2(0.896, 0.412), vec2(-0.322, -0.933), vec2(-0.792, -0.598));
float Lit(float ndotl) {
  vec3 p = v_light_pos.xyz / v_light_pos.w * 0.5 + 0.5;
  if (u_shadows_on < 0.5 || v_receive < 0.5 || p.z > 1.0 || any(lessThan(p.xy, vec2(0.0))) || any(greaterThan(p.xy, vec2(1.0))))
    return 1.0;
  float texel = 1.0 / float(textureSize(u_shadow_map, 0).x);
  float bias = max(0.004 * (1.0 - ndotl), 0.0015);
  float sum = 0.0;
  for (int i = 0; i < 12; ++i) sum += texture(u_shadow_map, vec3(p.xy + kDisc[i] * (2.0 * texel), p.z - bias));
  // Shadows fade out towards the edge of the light's box instead of stopping at a line.
  vec2 edge = min(p.xy, 1.0 - p.xy);
  return mix(1.0, sum / 12.0, smoothstep(0.0, 0.06, min(edge.x, edge.y)));
}
void main() {
  vec4 base = v_tint;
  if (v_use_texture > 0.5) base *= texture(u_texture, v_uv * v_texture_scale);
  vec3 albedo = ToLinear(base.rgb) * v_color.rgb;
  vec3 lit = albedo;
  if (v_unlit < 0.5) {
    vec3 n = normalize(v_normal);
    float ndotl = max(dot(n, -u_light_dir), 0.0);
    float sun = ndotl > 0.0 ? ndotl * (1.0 - u_shadow_strength * (1.0 - Lit(ndotl))) : 0.0;
    vec3 ambient = mix(u_ambient_ground, u_ambient_sky, n.y * 0.5 + 0.5);
    lit = albedo * (ambient + u_light_color * sun);
  }
  if (u_fog.w > 0.5) {
    float f = clamp((distance(v_world, u_eye) - u_fog.x) / max(u_fog.y - u_fog.x, 0.001), 0.0, 1.0) * u_fog.z;
    lit = mix(lit, u_fog_color, f);
  }
  o_color = vec4(ToDisplay(lit), base.a * v_color.a);
}
)";

// The sky behind everything: a gradient from the horizon up, by the height of each pixel's view ray.
const char* kSkyVertex = R"(
out vec2 v_clip;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  v_clip = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Unprojects the pixel onto the far plane and takes the ray from the eye to it. A level or falling
// ray gives the horizon colour, a height of 0.3 an even mix, and 0.6 or more the full sky colour.
// The colours are mixed as display values, without the linear step of the lit shader.
const char* kSkyFragment = R"(
in vec2 v_clip;
uniform mat4 u_inverse_view_proj;
uniform vec3 u_eye;
uniform vec3 u_sky;
uniform vec3 u_horizon;
out vec4 o_color;
void main() {
  vec4 far = u_inverse_view_proj * vec4(v_clip, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - u_eye);
  o_color = vec4(mix(u_horizon, u_sky, smoothstep(0.0, 0.6, dir.y)), 1.0);
}
)";

const char* kDepthVertex = R"(
uniform mat4 u_light_view_proj;
void main() {
  MeshVertex mv = VertexOf(gl_VertexID);
  gl_Position = u_light_view_proj *
                mat4(InstanceTexel(mv.instance, 0), InstanceTexel(mv.instance, 1), InstanceTexel(mv.instance, 2),
                     InstanceTexel(mv.instance, 3)) *
                vec4(mv.position, 1.0);
}
)";

// The colour goes nowhere, since the shadow framebuffer has no draw buffer; the depth is what
// counts.
const char* kDepthFragment = R"(
out vec4 o_color;
void main() { o_color = vec4(1.0); }
)";

// Positions arrive in world space, already built on the CPU, so there is no model matrix.
const char* kEffectVertex = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec4 a_color;
layout(location = 2) in vec3 a_sprite;
uniform mat4 u_view_proj;
out vec4 v_color;
out vec3 v_sprite;
void main() { v_color = a_color; v_sprite = a_sprite; gl_Position = u_view_proj * vec4(a_pos, 1.0); }
)";

// Ribbons are solid; a particle (sprite.z = 1) is a soft round blob over its quad, x and y -1..1.
const char* kEffectFragment = R"(
in vec4 v_color;
in vec3 v_sprite;
out vec4 o_color;
void main() {
  float fall = 1.0;
  if (v_sprite.z > 0.5) {
    float r2 = dot(v_sprite.xy, v_sprite.xy);
    if (r2 >= 1.0) discard;
    fall = (1.0 - r2) * (1.0 - r2);
  }
  o_color = vec4(v_color.rgb, v_color.a * fall);
}
)";

// The default comparison is exact, float by float. Render depends on that: the slightest move
// since the last step counts as a move.
struct Pose {
  Vector3 position;
  Quaternion rotation;
  Vector3 scale;
  bool operator==(const Pose&) const = default;
};

// Authored colours are display (sRGB) values; light is summed in linear space.
Color ToLinear(const Color& c) { return {std::pow(c.r, 2.2f), std::pow(c.g, 2.2f), std::pow(c.b, 2.2f), c.a}; }

// Recording and drawing both read poses through here, so an untouched transform compares equal.
Pose PoseOf(const Transform* t) { return {t->position(), t->rotation(), t->lossy_scale()}; }

struct Batch {
  const Mesh* mesh;
  MeshTextures::Place place;
  int material;
  std::vector<float> instances;  // kInstanceFloats per instance
};

// Model matrix, then the receive- and cast-shadows flags and padding, then the material's colour:
// renderers that differ only in colour share one batch.
constexpr int kInstanceFloats = 24;
constexpr int kInstanceTexelFloats = MeshTextures::kInstanceTexels * 4;
// Texture units: the material's texture, the shadow map, then the mesh textures.
constexpr int kMeshUnit = 2;

// Ten floats without gaps; the constructor's attribute offsets of 3 and 7 floats rest on this
// order. Ribbon vertices keep the zero defaults, which the fragment shader takes as solid.
struct EffectVertex {
  float x, y, z, r, g, b, a;
  float u = 0, v = 0, sprite = 0;  // position across a particle's quad, and whether it is one
};

// A particle's quad, ready to be sorted by its distance from the eye.
struct Sprite {
  // The axes reach from the centre to the quad's edges, so they are half its width and half its
  // height.
  Vector3 centre, axis_u, axis_v;
  Color color;
  float distance;
};

// What the passes of one frame share: the view, the drawn meshes' world bounds, the light and its
// shadow box, and where each batch and the casters lie among the frame's instances and drawn vertices.
struct Frame {
  Camera& camera;
  int width, height;
  Matrix4x4 view_proj;
  Vector3 eye;
  Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
  Light* light = nullptr;
  Atmosphere* atmosphere = nullptr;
  bool shadows = false;
  Matrix4x4 light_view_proj{};
  std::vector<GLint> first{};  // each batch's first corner in the frame's element buffer
  GLint corners = 0;           // the batches' corners, the casters' following them
  GLint caster_corners = 0;
};

}  // namespace

struct Renderer::Impl {
  AssetStore* store = nullptr;
  GLuint lit = 0, depth = 0, effect = 0, sky = 0;
  GLuint effect_vao = 0, effect_vbo = 0, sky_vao = 0;
  GLuint shadow_fbo = 0, shadow_tex = 0, white_tex = 0;
  int shadow_size = 2048;
  std::unique_ptr<MeshTextures> meshes;
  std::map<std::string, GLuint> textures;
  std::map<std::string, const TextureAsset*> images;  // null: not there, already reported
  std::map<std::string, const ModelAsset*> models;  // null: failed to load, already reported
  std::unordered_map<const Transform*, std::pair<Pose, Pose>> poses;  // (previous step, last step)
  std::vector<Material> frame_materials;
  std::vector<Batch> batches;
  // Effects are blended by alpha and glows are added, so they need separate draws.
  std::vector<EffectVertex> effects, glows;
  std::vector<Sprite> sprites, glow_sprites;
  std::unique_ptr<UiRenderer> ui;

  // A name the linked program lacks gives -1, which the glUniform calls ignore.
  GLint Uniform(GLuint p, const char* name) { return glGetUniformLocation(p, name); }

  // An asset by key through the renderer's store, or null for a refused, missing or broken one,
  // which is logged once naming it, with what is drawn instead.
  template <class T>
  const T* LoadOnce(std::map<std::string, const T*>& loaded, const std::string& key, const char* instead) {
    auto it = loaded.find(key);
    if (it != loaded.end()) return it->second;
    const T* asset = nullptr;
    try {
      asset = store->Load<T>(key);
    } catch (const std::exception& e) {
      Log::Error(std::string(e.what()) + ": " + instead);
    }
    loaded[key] = asset;
    return asset;
  }

  // The decoded image of a texture key, or null for "" and for one that does not load (drawn
  // untextured).
  const TextureAsset* Image(const std::string& key) {
    return key.empty() ? nullptr : LoadOnce(images, key, "drawn untextured");
  }

  // A texture by asset key (white for an image that is not there, see Image).
  GLuint Texture(const std::string& key) {
    auto it = textures.find(key);
    if (it != textures.end()) return it->second;
    const TextureAsset* image = Image(key);
    return textures[key] = image ? Upload(*image) : white_tex;
  }

  // A model by asset key; a missing or malformed one is logged once, naming the key, and draws nothing.
  const ModelAsset* Model(const std::string& key) { return LoadOnce(models, key, "drawn as nothing"); }

  // Makes a repeating, mipmapped texture and leaves it bound on the active texture unit, so the
  // caller picks the unit beforehand. In an image 4 rows high, GL row 0 is copied from image row
  // 3.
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
    // The minifying filter below reads mipmap levels; without them the texture would be incomplete
    // and not sample properly.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return tex;
  }

  // Builds the depth texture at shadow_size and attaches it to the shadow framebuffer. It can run
  // again after a size change: the old texture goes, the framebuffer is reused.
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
    // With comparison on, a lookup returns how much of the 2x2 neighbourhood is at least as far as
    // the given depth, which the shader's sampler2DShadow needs.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    if (!shadow_fbo) glGenFramebuffers(1, &shadow_fbo);
    // The target in use may be an offscreen framebuffer rather than 0, so it is remembered and put
    // back.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_tex, 0);
    // With no colour attachment, drawing and reading colour are both switched off to keep the
    // framebuffer complete.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  }

  // A linear search by equality. The list only grows within a frame, so an index handed out stays
  // right until the next frame clears it.
  int MaterialIndex(const Material& m) {
    for (size_t i = 0; i < frame_materials.size(); ++i)
      if (frame_materials[i] == m) return static_cast<int>(i);
    frame_materials.push_back(m);
    return static_cast<int>(frame_materials.size() - 1);
  }

  // facing: null turns the ribbon to the eye; else the ribbon's face normal, so it lies flat.
  void Ribbon(const std::vector<Vector3>& pts, const Vector3& eye, float w0, float w1, Color c0, Color c1,
              const Color& tint, const Vector3* facing = nullptr) {
    // One point has no direction, and n - 1 would be a division by zero below.
    if (pts.size() < 2) return;
    const size_t n = pts.size();
    Vector3 prev_l, prev_r;
    Color prev_c;
    for (size_t i = 0; i < n; ++i) {
      // The direction at a point runs from its previous to its next neighbour, which smooths the
      // corners. The two ends use their single neighbour.
      const Vector3 along = (pts[std::min(i + 1, n - 1)] - pts[i == 0 ? 0 : i - 1]).Normalized();
      const Vector3 side = Vector3::Cross(along, facing ? *facing : (eye - pts[i]).Normalized()).Normalized();
      // Progress goes by point number, not by distance: the third of five points is at 0.5 however
      // the points are spaced.
      const float t = static_cast<float>(i) / static_cast<float>(n - 1);
      const float w = Mathf::Lerp(w0, w1, t) * 0.5f;
      const Color c = Color::Lerp(c0, c1, t) * tint;
      const Vector3 l = pts[i] - side * w, r = pts[i] + side * w;
      // Each quad starts on the edge the previous one ended with, so the ribbon has no gaps at its
      // joints.
      if (i > 0) Quad(prev_l, prev_r, r, l, prev_c, c);
      prev_l = l;
      prev_r = r;
      prev_c = c;
    }
  }

  // The corners go round the quad: a and b take the first colour, c and d the second. It becomes
  // the triangles a b c and a c d.
  void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Color ca, Color cc) {
    auto v = [](Vector3 p, Color k) { return EffectVertex{p.x, p.y, p.z, k.r, k.g, k.b, k.a}; };
    effects.insert(effects.end(), {v(a, ca), v(b, ca), v(c, cc), v(a, ca), v(c, cc), v(d, cc)});
  }

  // Expands a sprite into two triangles. The corner coordinates of -1 and 1 also travel to the
  // fragment shader, which cuts the round shape from them.
  static void AddSprite(std::vector<EffectVertex>& out, const Sprite& s) {
    auto v = [&](float u, float w) {
      const Vector3 p = s.centre + s.axis_u * u + s.axis_v * w;
      return EffectVertex{p.x, p.y, p.z, s.color.r, s.color.g, s.color.b, s.color.a, u, w, 1.0f};
    };
    out.insert(out.end(), {v(-1, -1), v(-1, 1), v(1, 1), v(-1, -1), v(1, 1), v(1, -1)});
  }

  // Expects the effect program, vertex array and buffer to be bound. Each call replaces the
  // buffer's contents, and GL still finishes the earlier draw with the earlier data.
  void DrawEffects(const std::vector<EffectVertex>& vertices) {
    glBufferData(GL_ARRAY_BUFFER, vertices.size() * sizeof(EffectVertex), vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
  }

  // The passes of a frame, in the order Render runs them.
  static Frame BeginFrame(Camera& cam, int width, int height);
  void GatherBatches(Frame& f, float alpha, RenderStats& stats);
  void UploadInstances(Frame& f);
  static void SetSceneState();
  void ShadowPass(Frame& f, RenderStats& stats);
  void SkyPass(const Frame& f, RenderStats& stats);
  void SetLitUniforms(const Frame& f);
  void MeshPass(const Frame& f, RenderStats& stats);
  void DrawRun(GLuint program, GLint first, GLint count);
  void GatherLinesAndTrails(const Frame& f);
  void GatherParticles(const Frame& f, float alpha);
  Pose DrawnPose(const Transform* t, float alpha) const;
  void EffectPass(const Frame& f, RenderStats& stats);
  void UiPass(int width, int height, RenderStats& stats);
};

Renderer::Renderer(AssetStore& store) : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  m.store = &store;
  m.lit = CompileShaderProgram((std::string(kMeshTexturesGlsl) + kLitVertex).c_str(), kLitFragment, "renderer");
  m.depth = CompileShaderProgram((std::string(kMeshTexturesGlsl) + kDepthVertex).c_str(), kDepthFragment, "renderer");
  for (GLuint program : {m.lit, m.depth}) {
    glUseProgram(program);
    glUniform1i(m.Uniform(program, "u_vertices"), kMeshUnit);
    glUniform1i(m.Uniform(program, "u_instances"), kMeshUnit + 1);
  }
  glUseProgram(0);
  m.meshes = std::make_unique<MeshTextures>();
  m.effect = CompileShaderProgram(kEffectVertex, kEffectFragment, "renderer");
  m.sky = CompileShaderProgram(kSkyVertex, kSkyFragment, "renderer");
  glGenVertexArrays(1, &m.effect_vao);
  glGenVertexArrays(1, &m.sky_vao);
  glGenBuffers(1, &m.effect_vbo);
  glBindVertexArray(m.effect_vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.effect_vbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(EffectVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(EffectVertex), reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, sizeof(EffectVertex), reinterpret_cast<void*>(7 * sizeof(float)));
  glBindVertexArray(0);
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &m.white_tex);
  glBindTexture(GL_TEXTURE_2D, m.white_tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  m.MakeShadowMap();
  m.ui = std::make_unique<UiRenderer>([&m](const std::string& key) { return m.Image(key); });
}

Renderer::~Renderer() {
  Impl& m = *impl_;
  m.ui.reset();
  m.meshes.reset();
  for (auto& [key, tex] : m.textures)
    if (tex != m.white_tex) glDeleteTextures(1, &tex);
  glDeleteTextures(1, &m.white_tex);
  glDeleteTextures(1, &m.shadow_tex);
  glDeleteFramebuffers(1, &m.shadow_fbo);
  glDeleteBuffers(1, &m.effect_vbo);
  glDeleteVertexArrays(1, &m.effect_vao);
  glDeleteVertexArrays(1, &m.sky_vao);
  glDeleteProgram(m.lit);
  glDeleteProgram(m.depth);
  glDeleteProgram(m.effect);
  glDeleteProgram(m.sky);
}

// Sizes below 16, zero and negatives included, become 16. The map is rebuilt at once, so this too
// needs the GL context current.
void Renderer::SetShadowMapSize(int size) {
  impl_->shadow_size = std::max(size, 16);
  impl_->MakeShadowMap();
}

void Renderer::RecordPhysicsPoses() {
  std::unordered_map<const Transform*, std::pair<Pose, Pose>> next;
  next.reserve(impl_->poses.size());
  const auto record = [&](const Transform* t) {
    const Pose now = PoseOf(t);
    auto it = impl_->poses.find(t);
    next.emplace(t, std::make_pair(it != impl_->poses.end() ? it->second.second : now, now));
  };
  for (MeshRenderer* r : ComponentList<MeshRenderer>::All()) record(r->transform());
  // Particles carried by their emitter are drawn with it, where the meshes beside it are drawn.
  for (ParticleSystem* ps : ComponentList<ParticleSystem>::All())
    if (ps->simulation_space == ParticleSpace::Local) record(ps->transform());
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
    m.UiPass(width, height, stats_);
    return;
  }
  Frame f = Impl::BeginFrame(*cam, width, height);
  m.GatherBatches(f, alpha, stats_);
  m.UploadInstances(f);
  Impl::SetSceneState();
  m.ShadowPass(f, stats_);
  m.SkyPass(f, stats_);
  m.MeshPass(f, stats_);
  m.GatherLinesAndTrails(f);
  m.GatherParticles(f, alpha);
  m.EffectPass(f, stats_);
  m.UiPass(width, height, stats_);
}

Frame Renderer::Impl::BeginFrame(Camera& cam, int width, int height) {
  const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
  cam.aspect = aspect;
  return {.camera = cam,
          .width = width,
          .height = height,
          .view_proj = cam.ProjectionMatrix(aspect) * cam.world_to_camera_matrix(),
          .eye = cam.transform()->position(),
          .light = Light::main(),
          .atmosphere = Atmosphere::main()};
}

// A pose the last physics step left untouched is drawn between that step and the one before;
// anything moved since (by game code) is drawn where it is.
Pose Renderer::Impl::DrawnPose(const Transform* t, float alpha) const {
  const Pose pose = PoseOf(t);
  if (auto it = poses.find(t); it != poses.end() && it->second.second == pose && alpha < 1.0f) {
    const Pose& a = it->second.first;
    return {Vector3::LerpUnclamped(a.position, pose.position, alpha), Quaternion::Slerp(a.rotation, pose.rotation, alpha),
            Vector3::LerpUnclamped(a.scale, pose.scale, alpha)};
  }
  return pose;
}

void Renderer::Impl::GatherBatches(Frame& f, float alpha, RenderStats& stats) {
  frame_materials.clear();
  batches.clear();
  std::map<std::pair<const Mesh*, int>, size_t> batch_of;
  std::vector<std::pair<const std::shared_ptr<const Mesh>*, const Material*>> parts;
  const Material plain;
  for (MeshRenderer* r : ComponentList<MeshRenderer>::All()) {
    // What this renderer draws: its model's parts (skin parts in its own material), else its mesh.
    parts.clear();
    const Material& own = r->materials.empty() ? plain : r->materials[0];
    if (!r->model.empty()) {
      const ModelAsset* model = Model(r->model);
      if (!model) continue;
      for (const ModelPart& part : model->parts) parts.push_back({&part.mesh, part.skin ? &own : &part.material});
    } else {
      try {
        parts.push_back({&r->shared_mesh(), &own});
      } catch (const std::exception& e) {
        continue;  // an unknown mesh name draws nothing; the loader reports it where it was written
      }
    }
    const Pose pose = DrawnPose(r->transform(), alpha);
    const Matrix4x4 model = Matrix4x4::TRS(pose.position, pose.rotation, pose.scale);
    for (const auto& [mesh_ptr, material] : parts) {
      const Mesh* mesh = mesh_ptr->get();
      const MeshTextures::Place place = meshes->Add(*mesh_ptr);
      // Batches hold what a draw cannot vary per instance; colour and name travel with the instance.
      Material drawn = *material;
      drawn.name.clear();
      drawn.color = material->transparent() ? Color(1, 1, 1, 0.5f) : Color::White();
      const int mat = MaterialIndex(drawn);
      auto [it, added] = batch_of.try_emplace({mesh, mat}, batches.size());
      if (added) batches.push_back({mesh, place, mat, {}});
      auto& inst = batches[it->second].instances;
      inst.insert(inst.end(), model.m, model.m + 16);
      inst.insert(inst.end(), {r->receive_shadows ? 1.0f : 0.0f, r->cast_shadows ? 1.0f : 0.0f, 0.0f, 0.0f});
      inst.insert(inst.end(), {material->color.r, material->color.g, material->color.b, material->color.a});
      ++stats.instances;
      for (int c = 0; c < 8; ++c) {
        const Vector3 corner{c & 1 ? mesh->bounds_max.x : mesh->bounds_min.x, c & 2 ? mesh->bounds_max.y : mesh->bounds_min.y,
                             c & 4 ? mesh->bounds_max.z : mesh->bounds_min.z};
        const Vector3 w = model.MultiplyPoint3x4(corner);
        f.lo = Vector3::Min(f.lo, w);
        f.hi = Vector3::Max(f.hi, w);
      }
    }
  }
  stats.batches = static_cast<int>(batches.size());
  // Opaque first, then blended ones over them.
  std::stable_sort(batches.begin(), batches.end(), [&](const Batch& a, const Batch& b) {
    return frame_materials[a.material].transparent() < frame_materials[b.material].transparent();
  });
}

// Every batch's instances in one upload, then those that cast shadows once more for the shadow
// pass. Each instance carries its material's flags and its mesh's first vertex; its corners follow
// the ones before it among the draws.
void Renderer::Impl::UploadInstances(Frame& f) {
  std::vector<float> all;
  std::vector<const Mesh*> mesh_of_instance;
  GLint corners = 0;
  const auto add = [&](const Batch& b, size_t i) {
    const Material& mat = frame_materials[b.material];
    const float* inst = &b.instances[i];
    all.insert(all.end(), inst, inst + 16);
    all.insert(all.end(), {inst[16], inst[17], mat.unlit ? 1.0f : 0.0f, mat.texture.empty() ? 0.0f : 1.0f});
    all.insert(all.end(), inst + 20, inst + 24);
    all.insert(all.end(), {mat.texture_scale.x, mat.texture_scale.y, 0.0f, 0.0f});
    all.insert(all.end(), {static_cast<float>(b.place.first_vertex), 0.0f, 0.0f, 0.0f});
    mesh_of_instance.push_back(b.mesh);
    corners += static_cast<GLint>(b.place.corners);
  };
  for (const Batch& b : batches) {
    f.first.push_back(corners);
    for (size_t i = 0; i < b.instances.size(); i += kInstanceFloats) add(b, i);
  }
  f.corners = corners;
  for (const Batch& b : batches)
    if (!frame_materials[b.material].transparent())
      for (size_t i = 0; i < b.instances.size(); i += kInstanceFloats)
        if (b.instances[i + 17] > 0.5f) add(b, i);
  f.caster_corners = corners - f.corners;
  meshes->Upload(all, mesh_of_instance);
}

void Renderer::Impl::SetSceneState() {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Meshes wind clockwise seen from the front, and the projection keeps +X right and +Y up.
  glFrontFace(GL_CW);
}

void Renderer::Impl::ShadowPass(Frame& f, RenderStats& stats) {
  f.shadows = f.light && f.light->shadows && f.caster_corners > 0 && f.lo.x <= f.hi.x;
  if (!f.shadows) return;
  // Fit the light's box to the scene, but no larger than the camera's neighbourhood, so a level of
  // a hundred metres keeps sharp shadows near the truck.
  Vector3 centre = (f.lo + f.hi) * 0.5f;
  float radius = (f.hi - f.lo).Magnitude() * 0.5f + 0.5f;
  constexpr float kMaxRadius = 40.0f;
  if (radius > kMaxRadius) {
    centre = f.eye + f.camera.transform()->forward() * kMaxRadius * 0.75f;
    radius = kMaxRadius;
  }
  const Quaternion rot = f.light->transform()->rotation();
  const Vector3 dir = rot * Vector3::Forward();
  const Matrix4x4 light_view = Matrix4x4::TRS(centre - dir * (radius * 2), rot, Vector3::One()).Inverse();
  f.light_view_proj = Matrix4x4::Ortho(-radius, radius, -radius, radius, 0.05f, radius * 4) * light_view;
  GLint target = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
  glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo);
  glViewport(0, 0, shadow_size, shadow_size);
  glClear(GL_DEPTH_BUFFER_BIT);
  glDisable(GL_CULL_FACE);  // planes and open shapes cast from both sides
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  glUseProgram(depth);
  glUniformMatrix4fv(Uniform(depth, "u_light_view_proj"), 1, GL_FALSE, f.light_view_proj.m);
  // Every caster in one draw: the depth left is the nearest, whatever the order.
  meshes->Bind(kMeshUnit);
  DrawRun(depth, f.corners, f.caster_corners);
  ++stats.shadow_draw_calls;
  glDisable(GL_POLYGON_OFFSET_FILL);
  glEnable(GL_CULL_FACE);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
  glViewport(0, 0, f.width, f.height);
}

// A gradient when an atmosphere says so, else the camera's colour.
void Renderer::Impl::SkyPass(const Frame& f, RenderStats& stats) {
  const Atmosphere* atmosphere = f.atmosphere;
  const Color bg = atmosphere ? atmosphere->horizon_color : f.camera.background_color;
  glClearColor(bg.r, bg.g, bg.b, bg.a);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!atmosphere) return;
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glUseProgram(sky);
  const Matrix4x4 inverse_view_proj = f.view_proj.Inverse();
  glUniformMatrix4fv(Uniform(sky, "u_inverse_view_proj"), 1, GL_FALSE, inverse_view_proj.m);
  glUniform3f(Uniform(sky, "u_eye"), f.eye.x, f.eye.y, f.eye.z);
  const Color top = atmosphere->sky_color, horizon = atmosphere->horizon_color;
  glUniform3f(Uniform(sky, "u_sky"), top.r, top.g, top.b);
  glUniform3f(Uniform(sky, "u_horizon"), horizon.r, horizon.g, horizon.b);
  glBindVertexArray(sky_vao);  // no attributes: the corners come from the vertex index
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.draw_calls;
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
}

// The lit program's uniforms for this frame: view, light, ambient, fog and the shadow map.
void Renderer::Impl::SetLitUniforms(const Frame& f) {
  const Light* light = f.light;
  const Atmosphere* atmosphere = f.atmosphere;
  glUseProgram(lit);
  glUniformMatrix4fv(Uniform(lit, "u_view_proj"), 1, GL_FALSE, f.view_proj.m);
  glUniformMatrix4fv(Uniform(lit, "u_light_view_proj"), 1, GL_FALSE, f.light_view_proj.m);
  const Vector3 light_dir = light ? light->transform()->forward() : Vector3(0, -1, 0);
  const Color lc = light ? ToLinear(light->color) * light->intensity : Color::Black();
  const Color flat_ambient = ToLinear(light ? light->ambient_color : Color(0.6f, 0.6f, 0.6f));
  const Color amb_sky = atmosphere ? ToLinear(atmosphere->ambient_sky_color) : flat_ambient;
  const Color amb_ground = atmosphere ? ToLinear(atmosphere->ambient_ground_color) : flat_ambient;
  glUniform3f(Uniform(lit, "u_light_dir"), light_dir.x, light_dir.y, light_dir.z);
  glUniform3f(Uniform(lit, "u_light_color"), lc.r, lc.g, lc.b);
  glUniform3f(Uniform(lit, "u_ambient_sky"), amb_sky.r, amb_sky.g, amb_sky.b);
  glUniform3f(Uniform(lit, "u_ambient_ground"), amb_ground.r, amb_ground.g, amb_ground.b);
  glUniform3f(Uniform(lit, "u_eye"), f.eye.x, f.eye.y, f.eye.z);
  const bool fog = atmosphere && atmosphere->fog;
  const Color fog_color = ToLinear(atmosphere ? atmosphere->fog_color : Color::White());
  glUniform3f(Uniform(lit, "u_fog_color"), fog_color.r, fog_color.g, fog_color.b);
  glUniform4f(Uniform(lit, "u_fog"), fog ? atmosphere->fog_start : 0.0f, fog ? atmosphere->fog_end : 1.0f,
              fog ? Mathf::Clamp01(atmosphere->fog_density) : 0.0f, fog ? 1.0f : 0.0f);
  glUniform1f(Uniform(lit, "u_shadow_strength"), light ? Mathf::Clamp01(light->shadow_strength) : 0.0f);
  glUniform1f(Uniform(lit, "u_shadows_on"), f.shadows ? 1.0f : 0.0f);
  glUniform1i(Uniform(lit, "u_texture"), 0);
  glUniform1i(Uniform(lit, "u_shadow_map"), 1);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadow_tex);
  glActiveTexture(GL_TEXTURE0);
}

// One draw per run of batches with the same texture and blending, in the batches' order, so that
// coincident faces meet the depth test in the order they always did; the blended ones last with
// depth writes off.
void Renderer::Impl::MeshPass(const Frame& f, RenderStats& stats) {
  SetLitUniforms(f);
  meshes->Bind(kMeshUnit);
  bool blending = false;
  for (size_t i = 0; i < batches.size();) {
    const Material& mat = frame_materials[batches[i].material];
    size_t end = i + 1;
    while (end < batches.size() && frame_materials[batches[end].material].texture == mat.texture &&
           frame_materials[batches[end].material].transparent() == mat.transparent())
      ++end;
    if (mat.transparent() && !blending) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
      blending = true;
    }
    glBindTexture(GL_TEXTURE_2D, Texture(mat.texture));
    DrawRun(lit, f.first[i], (end < batches.size() ? f.first[end] : f.corners) - f.first[i]);
    ++stats.draw_calls;
    i = end;
  }
}

// A run of the frame's corners in one draw.
void Renderer::Impl::DrawRun(GLuint program, GLint first, GLint count) {
  glUniform1i(Uniform(program, "u_vertex_bits"), meshes->vertex_bits());
  glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                 reinterpret_cast<void*>(static_cast<uintptr_t>(first) * sizeof(uint32_t)));
}

// Camera-facing ribbons, unlit, into the effects drawn after the particles.
void Renderer::Impl::GatherLinesAndTrails(const Frame& f) {
  effects.clear();
  for (LineRenderer* l : ComponentList<LineRenderer>::All()) {
    std::vector<Vector3> pts = l->positions;
    if (!l->use_world_space)
      for (Vector3& p : pts) p = l->transform()->TransformPoint(p);
    const Vector3 facing = l->transform()->forward();
    Ribbon(pts, f.eye, l->start_width, l->end_width, l->start_color, l->end_color, l->material.color,
           l->face_transform_z ? &facing : nullptr);
  }
  for (TrailRenderer* t : ComponentList<TrailRenderer>::All()) {
    std::vector<Vector3> pts;
    for (auto it = t->points().rbegin(); it != t->points().rend(); ++it) pts.push_back(it->position);
    Ribbon(pts, f.eye, t->start_width, t->end_width, t->start_color, t->end_color, t->material.color);
  }
}

// Soft round sprites facing the camera, or streaks along their flight. Alpha ones are drawn far to
// near with the ribbons; additive ones need no order and come last.
void Renderer::Impl::GatherParticles(const Frame& f, float alpha) {
  const Transform* view = f.camera.transform();
  const Vector3 right = view->right(), up = view->up(), view_dir = view->forward();
  sprites.clear();
  glow_sprites.clear();
  for (ParticleSystem* ps : ComponentList<ParticleSystem>::All()) {
    auto& into = ps->blend == ParticleBlend::Additive ? glow_sprites : sprites;
    const Pose emitter = ps->simulation_space == ParticleSpace::Local ? DrawnPose(ps->transform(), alpha) : Pose{};
    for (const auto& p : ps->particles()) {
      const ParticleSystem::Look look = ps->LookOf(p);
      const float half = look.size * 0.5f;
      const Vector3 at = ps->WorldPosition(p, emitter.position, emitter.rotation);
      Sprite sprite{at, right * half, up * half, look.color, Vector3::Distance(at, f.eye)};
      if (ps->stretch > 0) {
        // The streak lies along the velocity as seen on the screen, at least as long as it is wide.
        const Vector3 velocity = ps->WorldVelocity(p, emitter.rotation);
        const Vector3 along = velocity - view_dir * Vector3::Dot(velocity, view_dir);
        const float length = along.Magnitude() * ps->stretch * 0.5f;
        if (length > 1e-4f) {
          const Vector3 a = along / along.Magnitude();
          sprite.axis_u = Vector3::Cross(view_dir, a).Normalized() * half;
          sprite.axis_v = a * std::max(length, half);
        }
      }
      into.push_back(sprite);
    }
  }
  std::sort(sprites.begin(), sprites.end(), [](const Sprite& a, const Sprite& b) { return a.distance > b.distance; });
  for (const Sprite& sprite : sprites) AddSprite(effects, sprite);
  glows.clear();
  for (const Sprite& sprite : glow_sprites) AddSprite(glows, sprite);
}

// The ribbons and alpha particles in one blended draw, the additive particles in one more.
void Renderer::Impl::EffectPass(const Frame& f, RenderStats& stats) {
  if (!effects.empty() || !glows.empty()) {
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glUseProgram(effect);
    glUniformMatrix4fv(Uniform(effect, "u_view_proj"), 1, GL_FALSE, f.view_proj.m);
    glBindVertexArray(effect_vao);
    glBindBuffer(GL_ARRAY_BUFFER, effect_vbo);
    if (!effects.empty()) {
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      DrawEffects(effects);
      ++stats.draw_calls;
    }
    if (!glows.empty()) {
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      DrawEffects(glows);
      ++stats.draw_calls;
    }
  }
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

// The canvases over everything; draw_calls then counts the shadow pass's and the UI's too.
void Renderer::Impl::UiPass(int width, int height, RenderStats& stats) {
  stats.draw_calls += stats.shadow_draw_calls;
  stats.ui_draw_calls = ui->Render(width, height);
  stats.draw_calls += stats.ui_draw_calls;
}

// Reads from the framebuffer bound for reading; a multisampled OffscreenContext must be resolved
// first, since glReadPixels cannot read one directly. The result is tightly packed RGBA.
std::vector<uint8_t> ReadPixelsTopDown(int width, int height) {
  std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  std::vector<uint8_t> flipped(px.size());
  // GL delivers the bottom row first. With a height of 3, output row 0 comes from row 2 of the
  // read.
  const size_t row = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y)
    std::copy_n(px.data() + (height - 1 - y) * row, row, flipped.data() + y * row);
  return flipped;
}

// Expects the top row first, as ReadPixelsTopDown returns it, with at least width * height * 4
// bytes; the size of the vector is not checked.
void WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4))
    throw std::runtime_error("cannot write the image file '" + path + "'");
}

}  // namespace engine
