#pragma once
#include <functional>
#include <memory>
#include <string>

namespace engine {

class TextureAsset;

/// Draws the UI draw list (engine/ui) over whatever is in the bound framebuffer: one blended pass in
/// screen pixels. Sprites and glyph atlases share atlas pages (UiAtlas), so a run of quads on one
/// page is one draw, in the list's order. Needs a current GL context.
class UiRenderer {
 public:
  /// image_of gives the decoded image of a sprite key, or null (drawn white) for "" and for a key
  /// that does not load.
  explicit UiRenderer(std::function<const TextureAsset*(const std::string&)> image_of);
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
