#pragma once
#include <string>

#include "engine/core/Reflect.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace engine {

/// How a surface looks: a colour, optionally multiplied by a texture. A value type, so a renderer's
/// materials list can be swapped element by element (skins); the asset store loads one by key from
/// its fields. Renderers that hold equal materials are drawn together.
struct Material {
  std::string name;
  /// Display (sRGB) colour, lit in linear space; an alpha below 1 draws the surface blended, after
  /// the opaque ones.
  Color color = Color::White();
  /// Key of a PNG image under the data root, or empty for none.
  std::string texture;
  /// Texture repeats across the surface, per UV unit.
  Vector2 texture_scale{1, 1};
  /// Ignores the light (effects, markers).
  bool unlit = false;

  bool transparent() const { return color.a < 0.999f; }
  bool operator==(const Material&) const = default;

  void Reflect(FieldVisitor& v) {
    DOCKRUN_FIELD(v, name);
    DOCKRUN_FIELD(v, color);
    DOCKRUN_FIELD(v, texture);
    DOCKRUN_FIELD(v, texture_scale);
    DOCKRUN_FIELD(v, unlit);
  }
};

}  // namespace engine
