/*
 * Turns two shader bodies into a linked GL program: each is compiled behind the #version header
 * the context needs, then both are linked, and a failure at either stage throws with the driver's
 * log.
 */
#include "engine/render/ShaderProgram.h"

#include "engine/render/Gl.h"

#include <stdexcept>
#include <string>

namespace engine {
namespace {
GLuint Compile(GLenum type, const char* body, bool es, const char* who) {
  // #version has to come before everything but blanks and comments, so it is prepended; GLSL ES
  // fragment shaders have no default float precision, hence the extra line.
  const std::string src = std::string(es ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n") + body;
  GLuint s = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    // Deleted only after its log is read, since the log goes with it.
    glDeleteShader(s);
    throw std::runtime_error(std::string(who) + ": shader does not compile: " + log);
  }
  return s;
}
}  // namespace

unsigned CompileShaderProgram(const char* vertex_body, const char* fragment_body, const char* who) {
  const bool es = !IsDesktopGl();
  GLuint v = Compile(GL_VERTEX_SHADER, vertex_body, es, who);
  GLuint f = Compile(GL_FRAGMENT_SHADER, fragment_body, es, who);
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Attached shaders are only marked for deletion here and go when the program does.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    glDeleteProgram(p);
    throw std::runtime_error(std::string(who) + ": shaders do not link: " + log);
  }
  return p;
}

}  // namespace engine
