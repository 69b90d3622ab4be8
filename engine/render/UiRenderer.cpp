#include "engine/render/UiRenderer.h"

#include "engine/render/ShaderProgram.h"

#include "engine/render/Gl.h"

#include <map>
#include <stdexcept>

#include "engine/ui/Font.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

namespace {

const char* kUiVertex = R"(
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = vec4(a_pos / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kUiFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
uniform float u_glyphs;
out vec4 o_color;
void main() {
  vec4 t = texture(u_texture, v_uv);
  o_color = u_glyphs > 0.5 ? vec4(v_color.rgb, v_color.a * t.r) : v_color * t;
}
)";

}  // namespace

struct UiRenderer::Impl {
  std::function<unsigned(const std::string&)> texture_of;
  GLuint program = 0, vao = 0, vbo = 0;
  GLint u_screen = -1, u_glyphs = -1, u_texture = -1;
  std::map<const Font*, std::pair<std::shared_ptr<const Font>, GLuint>> atlases;
  UiDrawList list;

  GLuint Atlas(const Font* font) {
    auto it = atlases.find(font);
    if (it != atlases.end()) return it->second.second;
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font->atlas_width(), font->atlas_height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 font->atlas().data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The draw list's fonts are kept alive with their atlas, so the key stays this font's.
    for (const auto& f : list.fonts)
      if (f.get() == font) atlases[font] = {f, tex};
    return tex;
  }
};

UiRenderer::UiRenderer(std::function<unsigned(const std::string&)> texture_of) : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  m.texture_of = std::move(texture_of);
  m.program = CompileShaderProgram(kUiVertex, kUiFragment, "UI renderer");
  m.u_screen = glGetUniformLocation(m.program, "u_screen");
  m.u_glyphs = glGetUniformLocation(m.program, "u_glyphs");
  m.u_texture = glGetUniformLocation(m.program, "u_texture");
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(4 * sizeof(float)));
  glBindVertexArray(0);
}

UiRenderer::~UiRenderer() {
  Impl& m = *impl_;
  for (auto& [font, entry] : m.atlases) glDeleteTextures(1, &entry.second);
  glDeleteBuffers(1, &m.vbo);
  glDeleteVertexArrays(1, &m.vao);
  glDeleteProgram(m.program);
}

int UiRenderer::Render(int width, int height) {
  Impl& m = *impl_;
  BuildUiDrawList(m.list);
  if (m.list.vertices.empty()) return 0;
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
  glBufferData(GL_ARRAY_BUFFER, m.list.vertices.size() * sizeof(UiVertex), m.list.vertices.data(), GL_STREAM_DRAW);
  int calls = 0;
  for (const UiBatch& b : m.list.batches) {
    if (b.count == 0) continue;
    glUniform1f(m.u_glyphs, b.font ? 1.0f : 0.0f);
    glBindTexture(GL_TEXTURE_2D, b.font ? m.Atlas(b.font) : m.texture_of(b.sprite));
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
    ++calls;
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  return calls;
}

}  // namespace engine
