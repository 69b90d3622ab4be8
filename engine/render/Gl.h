#pragma once
// The GL entry points. On the desktop libepoxy resolves them for whichever context SDL or EGL gave
// (OpenGL 3.3 core or OpenGL ES 3); on the web they are Emscripten's OpenGL ES 3 calls on WebGL 2.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace engine {

/// True when the current context is desktop OpenGL, false for OpenGL ES and WebGL 2.
inline bool IsDesktopGl() {
#ifdef __EMSCRIPTEN__
  return false;
#else
  return epoxy_is_desktop_gl();
#endif
}

}  // namespace engine
