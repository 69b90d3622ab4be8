#include "engine/render/UiRenderer.h"

#include "engine/render/ShaderProgram.h"

#include "engine/render/Gl.h"

#include <map>
#include <utility>
#include <vector>

#include "engine/assets/TextureAsset.h"
#include "engine/render/UiAtlas.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

namespace {

const char* kUiVertex = R"(
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in float a_glyph;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
out float v_glyph;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  v_glyph = a_glyph;
  gl_Position = vec4(a_pos / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Glyphs are white texels carrying their coverage as alpha, read from the full-size level as a
// glyph atlas of their own was (it had no mip levels); sprites filter through the page's levels.
const char* kUiFragment = R"(
in vec2 v_uv;
in vec4 v_color;
in float v_glyph;
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
  vec4 filtered = texture(u_texture, v_uv);
  vec4 full = textureLod(u_texture, v_uv, 0.0);
  o_color = v_color * mix(filtered, full, step(0.5, v_glyph));
}
)";

constexpr int kVertexFloats = 9;  // x y, u v, r g b a, glyph

}  // namespace

struct UiRenderer::Impl {
  // Where an image's texture coordinates land: (u0 + u * su, v0 + v * sv) in texture.
  struct Spot {
    GLuint texture = 0;
    float u0 = 0, v0 = 0, su = 1, sv = 1;
  };

  std::function<const TextureAsset*(const std::string&)> image_of;
  GLuint program = 0, vao = 0, vbo = 0;
  GLint u_screen = -1, u_texture = -1;
  UiAtlas atlas;
  std::vector<GLuint> pages;
  std::vector<bool> stale_levels;  // a page's mip levels lag behind an image put on it
  std::vector<GLuint> own;         // images no page can hold, each a texture of its own
  std::map<std::string, Spot> sprites;
  // The draw list's fonts are kept alive with their place, so the key stays this font's.
  std::map<const Font*, std::pair<std::shared_ptr<const Font>, Spot>> fonts;
  bool have_white = false;
  Spot white;
  UiDrawList list;
  std::vector<float> vertices;

  // Puts an image (RGBA rows counting up from v = 0) where the UI can draw it: on an atlas page,
  // else in a texture of its own that filters and wraps as the page would have.
  Spot Place(const uint8_t* rgba, int width, int height, bool repeat) {
    const UiAtlas::Place at = atlas.Allocate(width, height);
    if (at.page < 0) {
      GLuint tex = 0;
      glGenTextures(1, &tex);
      glBindTexture(GL_TEXTURE_2D, tex);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
      glGenerateMipmap(GL_TEXTURE_2D);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
      own.push_back(tex);
      return {tex, 0, 0, 1, 1};
    }
    while (static_cast<int>(pages.size()) <= at.page) NewPage();
    const std::vector<uint8_t> block = UiAtlas::PaddedBlock(rgba, width, height, repeat);
    glBindTexture(GL_TEXTURE_2D, pages[at.page]);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, at.x - UiAtlas::kPad, at.y - UiAtlas::kPad, width + 2 * UiAtlas::kPad,
                    height + 2 * UiAtlas::kPad, GL_RGBA, GL_UNSIGNED_BYTE, block.data());
    stale_levels[at.page] = true;
    const float page = static_cast<float>(UiAtlas::kPageSize);
    return {pages[at.page], static_cast<float>(at.x) / page, static_cast<float>(at.y) / page,
            static_cast<float>(width) / page, static_cast<float>(height) / page};
  }

  void NewPage() {
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, UiAtlas::kPageSize, UiAtlas::kPageSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, UiAtlas::kMipLevels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    pages.push_back(tex);
    stale_levels.push_back(true);
  }

  const Spot& White() {
    if (!have_white) {
      const uint8_t texel[4] = {255, 255, 255, 255};
      white = Place(texel, 1, 1, false);
      have_white = true;
    }
    return white;
  }

  // A sprite as it was uploaded on its own: rows flipped to count up from v = 0, repeating.
  const Spot& Sprite(const std::string& key) {
    if (key.empty()) return White();
    auto it = sprites.find(key);
    if (it != sprites.end()) return it->second;
    const TextureAsset* image = image_of(key);
    if (!image) return sprites[key] = White();
    const size_t row = static_cast<size_t>(image->width) * 4;
    std::vector<uint8_t> flipped(image->pixels.size());
    for (int y = 0; y < image->height; ++y)
      std::copy_n(image->PixelAt(0, image->height - 1 - y), row, flipped.begin() + static_cast<ptrdiff_t>(y * row));
    return sprites[key] = Place(flipped.data(), image->width, image->height, true);
  }

  // A glyph atlas as white texels with its coverage as alpha, first row at v = 0, clamped.
  const Spot& Glyphs(const Font* font) {
    auto it = fonts.find(font);
    if (it != fonts.end()) return it->second.second;
    std::shared_ptr<const Font> kept;
    for (const auto& f : list.fonts)
      if (f.get() == font) kept = f;
    if (!kept) return White();  // not a font of this list: nothing to keep it alive by
    std::vector<uint8_t> rgba(font->atlas().size() * 4, 255);
    for (size_t i = 0; i < font->atlas().size(); ++i) rgba[i * 4 + 3] = font->atlas()[i];
    const Spot spot = Place(rgba.data(), font->atlas_width(), font->atlas_height(), false);
    return (fonts[font] = {std::move(kept), spot}).second;
  }
};

UiRenderer::UiRenderer(std::function<const TextureAsset*(const std::string&)> image_of)
    : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  m.image_of = std::move(image_of);
  m.program = CompileShaderProgram(kUiVertex, kUiFragment, "UI renderer");
  m.u_screen = glGetUniformLocation(m.program, "u_screen");
  m.u_texture = glGetUniformLocation(m.program, "u_texture");
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  const GLsizei stride = kVertexFloats * sizeof(float);
  const auto at = [](int floats) { return reinterpret_cast<void*>(static_cast<uintptr_t>(floats * sizeof(float))); };
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, at(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(2));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, at(4));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, at(8));
  glBindVertexArray(0);
}

UiRenderer::~UiRenderer() {
  Impl& m = *impl_;
  for (GLuint tex : m.pages) glDeleteTextures(1, &tex);
  for (GLuint tex : m.own) glDeleteTextures(1, &tex);
  glDeleteBuffers(1, &m.vbo);
  glDeleteVertexArrays(1, &m.vao);
  glDeleteProgram(m.program);
}

int UiRenderer::Render(int width, int height) {
  Impl& m = *impl_;
  BuildUiDrawList(m.list);
  if (m.list.vertices.empty()) return 0;
  // The list's vertices in atlas coordinates, with runs of batches on one texture made one draw.
  struct Run {
    GLuint texture;
    size_t first, count;
  };
  std::vector<Run> runs;
  m.vertices.clear();
  m.vertices.reserve(m.list.vertices.size() * kVertexFloats);
  for (const UiBatch& b : m.list.batches) {
    if (b.count == 0) continue;
    const Impl::Spot spot = b.font ? m.Glyphs(b.font) : m.Sprite(b.sprite);
    const float glyph = b.font ? 1.0f : 0.0f;
    for (size_t i = b.first; i < b.first + b.count; ++i) {
      const UiVertex& v = m.list.vertices[i];
      m.vertices.insert(m.vertices.end(), {v.x, v.y, spot.u0 + v.u * spot.su, spot.v0 + v.v * spot.sv, v.color.r,
                                           v.color.g, v.color.b, v.color.a, glyph});
    }
    const size_t first = m.vertices.size() / kVertexFloats - b.count;
    if (!runs.empty() && runs.back().texture == spot.texture)
      runs.back().count += b.count;
    else
      runs.push_back({spot.texture, first, b.count});
  }
  for (size_t p = 0; p < m.pages.size(); ++p)
    if (m.stale_levels[p]) {
      glBindTexture(GL_TEXTURE_2D, m.pages[p]);
      glGenerateMipmap(GL_TEXTURE_2D);
      m.stale_levels[p] = false;
    }
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glUseProgram(m.program);
  glUniform2f(m.u_screen, static_cast<float>(width), static_cast<float>(height));
  glUniform1i(m.u_texture, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, m.vertices.size() * sizeof(float), m.vertices.data(), GL_STREAM_DRAW);
  for (const Run& r : runs) {
    glBindTexture(GL_TEXTURE_2D, r.texture);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(r.first), static_cast<GLsizei>(r.count));
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  return static_cast<int>(runs.size());
}

}  // namespace engine
