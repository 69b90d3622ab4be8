#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

class Font;

/// One corner of a UI triangle: screen pixels from the bottom left, texture coordinates, colour with
/// the canvas groups' alpha folded in.
struct UiVertex {
  float x, y, u, v;
  Color color;
};

/// A run of triangles that share a texture: a sprite by asset key (empty for plain colour) or a
/// font's glyph atlas.
struct UiBatch {
  std::string sprite;
  const Font* font = nullptr;
  size_t first = 0, count = 0;
};

/// What the UI looks like this frame, in drawing order: canvases bottom first, inside a canvas
/// parents before children and earlier siblings before later ones.
struct UiDrawList {
  std::vector<UiVertex> vertices;
  std::vector<UiBatch> batches;
  /// Keeps the fonts that batches point at alive.
  std::vector<std::shared_ptr<const Font>> fonts;
  void Clear() {
    vertices.clear();
    batches.clear();
    fonts.clear();
  }
};

/// Builds the draw list of every canvas (lays canvases out for the current screen first). Inactive,
/// zero-scale and fully transparent elements are left out. A font that cannot be loaded is logged
/// once and its texts are left out.
void BuildUiDrawList(UiDrawList& out);

}  // namespace engine
