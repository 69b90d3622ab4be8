#pragma once
#include <functional>
#include <memory>
#include <string>

namespace engine {

/// Draws the UI draw list (engine/ui) over whatever is in the bound framebuffer: one blended pass in
/// screen pixels, a draw per run of quads sharing a sprite or a glyph atlas. Needs a current GL context.
class UiRenderer {
 public:
  /// texture_of gives the GL texture of a sprite key (a white one for "").
  explicit UiRenderer(std::function<unsigned(const std::string&)> texture_of);
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;
  /// Draws every canvas onto a width × height pixel target; returns the number of draw calls.
  int Render(int width, int height);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
