#pragma once
#include <memory>

namespace engine {

/// A GL context with no window and no display server (EGL on Mesa's surfaceless platform), drawing
/// into its own framebuffer of a fixed size. Prefers OpenGL 3.3 core, falls back to OpenGL ES 3.
class OffscreenContext {
 public:
  /// Makes the context current with a bound width × height framebuffer; throws std::runtime_error
  /// saying which EGL or GL step failed.
  OffscreenContext(int width, int height);
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;
  int width() const { return width_; }
  int height() const { return height_; }
  /// Binds the framebuffer again (after code that bound another).
  void Bind();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int width_, height_;
};

}  // namespace engine
