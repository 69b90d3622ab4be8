#pragma once
#include "engine/core/Component.h"
#include "engine/graphics/ComponentList.h"
#include "engine/math/Color.h"

namespace engine {

/// A directional light shining along its object's +Z, like the sun. The first enabled one lights the
/// scene and casts its shadows.
class Light : public Component {
 public:
  ~Light() override { ComponentList<Light>::Remove(this); }
  std::string_view TypeName() const override { return "Light"; }

  Color color = Color::White();
  /// Multiplies the colour; 1 is full sunlight.
  float intensity = 1.0f;
  /// Whether renderers cast shadows from this light.
  bool shadows = true;
  /// How dark a full shadow is, 0 (none) to 1 (ambient only).
  float shadow_strength = 0.8f;
  /// Light that reaches every surface regardless of direction (sky fill); an Atmosphere's sky and
  /// ground ambient replace it.
  Color ambient_color{0.35f, 0.38f, 0.42f, 1.0f};

  /// The light the scene is lit by, or null.
  static Light* main() {
    const auto& all = ComponentList<Light>::All();
    return all.empty() ? nullptr : all.front();
  }

 protected:
  ParentFieldsReflected ReflectFields(FieldVisitor& v) override {
    const auto parents = Component::ReflectFields(v);
    DOCKRUN_FIELD(v, color);
    DOCKRUN_FIELD(v, intensity);
    DOCKRUN_FIELD(v, shadows);
    DOCKRUN_FIELD(v, shadow_strength);
    DOCKRUN_FIELD(v, ambient_color);
    return parents;
  }

  void OnEnable() override { ComponentList<Light>::Add(this); }
  void OnDisable() override { ComponentList<Light>::Remove(this); }
};

}  // namespace engine
