/*
 * Creates an EGL context without a surface and gives it a framebuffer made of renderbuffers, since
 * there is no default one to draw into. With several samples a second, single-sample framebuffer
 * is added. A frame is drawn after Bind, then Resolve copies it across and leaves the copy bound
 * for reading; Bind must come again before the next frame. GL calls in the methods and the
 * destructor act on whichever context is current, so this one must be current then.
 */
#include "engine/render/OffscreenContext.h"

// epoxy's EGL header, not <EGL/egl.h>: the two disagree on khrplatform's enums next to epoxy's GL.
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace engine {

// Zero names and the EGL_NO_ values mean not created; the destructor goes by them.
struct OffscreenContext::Impl {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  GLuint fbo = 0, color = 0, depth = 0;
  GLuint resolve_fbo = 0, resolve_color = 0;  // multisampled only
};

namespace {
// eglGetError also resets the stored error, so it is read once, right after the failing step.
[[noreturn]] void Fail(const std::string& step) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%04x", eglGetError());
  throw std::runtime_error("offscreen rendering: " + step + " failed (EGL error " + code + ")");
}
}  // namespace

OffscreenContext::OffscreenContext(int width, int height, int samples) : impl_(std::make_unique<Impl>()), width_(width), height_(height) {
  if (width <= 0 || height <= 0)
    throw std::invalid_argument("offscreen rendering: bad size " + std::to_string(width) + "x" + std::to_string(height));
  // Looked up by hand: epoxy dispatches the 1.5 entry point only once a display exists.
  if (epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless"))
    if (auto get = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT")))
      impl_->display = get(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  // Falls back to the default display when the surfaceless platform is absent or gave none.
  if (impl_->display == EGL_NO_DISPLAY) impl_->display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  if (impl_->display == EGL_NO_DISPLAY) Fail("eglGetDisplay");
  EGLint major = 0, minor = 0;
  if (!eglInitialize(impl_->display, &major, &minor)) Fail("eglInitialize");

  // Desktop GL 3.3 core first (what the windowed game uses on Linux), then GLES 3 as on phones.
  struct Try {
    EGLenum api;
    EGLint renderable;
    EGLint attribs[8];
  } tries[] = {
      {EGL_OPENGL_API, EGL_OPENGL_BIT,
       {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE}},
      {EGL_OPENGL_ES_API, EGL_OPENGL_ES3_BIT, {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE}},
  };
  for (const Try& t : tries) {
    // The bound API decides which kind of context eglCreateContext makes, so it is set anew for
    // each attempt.
    if (!eglBindAPI(t.api)) continue;
    const EGLint config_attribs[] = {EGL_RENDERABLE_TYPE, t.renderable, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint n = 0;
    eglChooseConfig(impl_->display, config_attribs, &config, 1, &n);
    // With no matching config the context is asked for without one, and a refusal moves on to the
    // next entry.
    impl_->context = eglCreateContext(impl_->display, n > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, t.attribs);
    if (impl_->context != EGL_NO_CONTEXT) break;
  }
  if (impl_->context == EGL_NO_CONTEXT) Fail("eglCreateContext (GL 3.3 core or GLES 3)");
  if (!eglMakeCurrent(impl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, impl_->context)) Fail("eglMakeCurrent");

  GLint max_samples = 1;
  glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
  // Asking for 8 samples where the driver allows 4 gives 4, and asking for 0 gives 1. The inner
  // max keeps the upper bound from falling below the lower one, which std::clamp requires.
  samples_ = std::clamp(samples, 1, std::max<int>(max_samples, 1));
  // Colour and depth must have the same sample count, or the framebuffer would be incomplete; both
  // get their storage here.
  const auto storage = [&](GLenum format) {
    if (samples_ > 1) glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, format, width, height);
    else glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
  };
  glGenFramebuffers(1, &impl_->fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, impl_->fbo);
  glGenRenderbuffers(1, &impl_->color);
  glBindRenderbuffer(GL_RENDERBUFFER, impl_->color);
  storage(GL_RGBA8);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, impl_->color);
  glGenRenderbuffers(1, &impl_->depth);
  glBindRenderbuffer(GL_RENDERBUFFER, impl_->depth);
  storage(GL_DEPTH24_STENCIL8);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, impl_->depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    throw std::runtime_error("offscreen rendering: the framebuffer is incomplete");
  if (samples_ > 1) {
    glGenFramebuffers(1, &impl_->resolve_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, impl_->resolve_fbo);
    glGenRenderbuffers(1, &impl_->resolve_color);
    glBindRenderbuffer(GL_RENDERBUFFER, impl_->resolve_color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, impl_->resolve_color);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      throw std::runtime_error("offscreen rendering: the resolve framebuffer is incomplete");
    // Both paths leave the drawing framebuffer bound, as callers expect after construction.
    glBindFramebuffer(GL_FRAMEBUFFER, impl_->fbo);
  }
}

void OffscreenContext::Resolve() {
  if (samples_ <= 1) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, impl_->resolve_fbo);
  // Source and target rectangles are equal because a multisample resolve may not scale. Depth is
  // not copied, as the resolve framebuffer has none.
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  // This binds the copy for drawing as well as for reading, so anything drawn before the next Bind
  // lands in the copy.
  glBindFramebuffer(GL_FRAMEBUFFER, impl_->resolve_fbo);
}

void OffscreenContext::Bind() { glBindFramebuffer(GL_FRAMEBUFFER, impl_->fbo); }

OffscreenContext::~OffscreenContext() {
  if (impl_->fbo) {
    glDeleteFramebuffers(1, &impl_->fbo);
    glDeleteRenderbuffers(1, &impl_->color);
    glDeleteRenderbuffers(1, &impl_->depth);
  }
  if (impl_->resolve_fbo) {
    glDeleteFramebuffers(1, &impl_->resolve_fbo);
    glDeleteRenderbuffers(1, &impl_->resolve_color);
  }
  // The GL names above are deleted first, because deleting them needs a current context.
  eglMakeCurrent(impl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (impl_->context != EGL_NO_CONTEXT) eglDestroyContext(impl_->display, impl_->context);
  // The display stays initialised: Mesa shares it per process, and terminating it under another
  // context in the same process would pull that one down too.
}

}  // namespace engine
