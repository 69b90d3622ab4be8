#pragma once
#include "engine/core/Component.h"
#include "engine/graphics/ComponentList.h"
#include "engine/math/Color.h"

namespace engine {

/// The sky, the ambient light and the fog of the place it is in (a stage sets one). The first enabled
/// one is used; without one the camera clears to its background colour, the main light's ambient
/// colour lights every side alike and there is no fog. Colours are display (sRGB) values.
class Atmosphere : public Component {
 public:
  ~Atmosphere() override { ComponentList<Atmosphere>::Remove(this); }
  std::string_view TypeName() const override { return "Atmosphere"; }

  /// The sky straight overhead and at the horizon; the view shows a gradient between them.
  Color sky_color{0.42f, 0.62f, 0.86f, 1.0f};
  Color horizon_color{0.78f, 0.86f, 0.93f, 1.0f};
  /// Ambient light from above and from below (hemisphere): a face pointing up gets the first, one
  /// pointing down the second, a wall the blend.
  Color ambient_sky_color{0.42f, 0.46f, 0.52f, 1.0f};
  Color ambient_ground_color{0.26f, 0.25f, 0.24f, 1.0f};
  /// Distance fog towards fog_color: none before fog_start, fog_density (0..1) of it at fog_end and
  /// beyond, metres from the camera.
  bool fog = true;
  Color fog_color{0.78f, 0.86f, 0.93f, 1.0f};
  float fog_start = 30.0f, fog_end = 160.0f, fog_density = 0.6f;

  /// The atmosphere the scene is drawn in, or null.
  static Atmosphere* main() {
    const auto& all = ComponentList<Atmosphere>::All();
    return all.empty() ? nullptr : all.front();
  }

 protected:
  ParentFieldsReflected ReflectFields(FieldVisitor& v) override {
    const auto parents = Component::ReflectFields(v);
    DOCKRUN_FIELD(v, sky_color);
    DOCKRUN_FIELD(v, horizon_color);
    DOCKRUN_FIELD(v, ambient_sky_color);
    DOCKRUN_FIELD(v, ambient_ground_color);
    DOCKRUN_FIELD(v, fog);
    DOCKRUN_FIELD(v, fog_color);
    DOCKRUN_FIELD(v, fog_start);
    DOCKRUN_FIELD(v, fog_end);
    DOCKRUN_FIELD(v, fog_density);
    return parents;
  }

  void OnEnable() override { ComponentList<Atmosphere>::Add(this); }
  void OnDisable() override { ComponentList<Atmosphere>::Remove(this); }
};

}  // namespace engine
