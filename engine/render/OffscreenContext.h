#pragma once
#include <memory>

namespace engine {

/// A GL context with no window and no display server (EGL on Mesa's surfaceless platform), drawing
/// into its own framebuffer of a fixed size. Prefers OpenGL 3.3 core, falls back to OpenGL ES 3.
/// With samples above 1 the framebuffer is multisampled (as many as the driver allows) and Resolve
/// makes the smoothed picture readable.
class OffscreenContext {
 public:
  /// Makes the context current with a bound width × height framebuffer; throws std::runtime_error
  /// saying which EGL or GL step failed.
  OffscreenContext(int width, int height, int samples = 1);
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;
  int width() const { return width_; }
  int height() const { return height_; }
  /// Binds the framebuffer again (after code that bound another).
  void Bind();
  /// Resolves a multisampled framebuffer into a plain one and binds that for reading pixels; with a
  /// single sample, the drawn framebuffer is already the one read.
  void Resolve();
  /// Samples per pixel the framebuffer got (1 when not multisampled).
  int samples() const { return samples_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int width_, height_;
  int samples_ = 1;
};

}  // namespace engine
