#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/graphics/ComponentList.h"
#include "engine/graphics/Material.h"

namespace engine {

/// A polyline drawn as a ribbon, facing the camera or lying flat (prediction lines, markers). Switch it with SetEnabled.
class LineRenderer : public Component {
 public:
  ~LineRenderer() override { ComponentList<LineRenderer>::Remove(this); }
  std::string_view TypeName() const override { return "LineRenderer"; }

  /// Corner points, metres: world coordinates when use_world_space, else in the object's own space.
  std::vector<Vector3> positions;
  bool use_world_space = true;
  /// Ribbon width at the first and last point, metres.
  float start_width = 0.1f, end_width = 0.1f;
  /// Colour at the first and last point, multiplied by the material's.
  Color start_color = Color::White(), end_color = Color::White();
  Material material;
  /// False: the ribbon turns to face the camera. True: it lies flat in the object's XY plane, facing
  /// along its Z axis, as a line painted on a surface (a guide on the ground never cuts into it).
  bool face_transform_z = false;

  int position_count() const { return static_cast<int>(positions.size()); }
  /// Resizes the point list (new points at the origin).
  void SetPositionCount(int n) { positions.resize(n < 0 ? 0 : static_cast<size_t>(n)); }
  /// Sets point i; throws std::out_of_range outside the list.
  void SetPosition(int i, const Vector3& p) { positions.at(static_cast<size_t>(i)) = p; }
  void SetPositions(std::vector<Vector3> p) { positions = std::move(p); }
  /// Sets both widths, metres.
  void SetWidth(float w) { start_width = end_width = w; }

 protected:
  ParentFieldsReflected ReflectFields(FieldVisitor& v) override {
    const auto parents = Component::ReflectFields(v);
    DOCKRUN_FIELD(v, positions);
    DOCKRUN_FIELD(v, use_world_space);
    DOCKRUN_FIELD(v, start_width);
    DOCKRUN_FIELD(v, end_width);
    DOCKRUN_FIELD(v, start_color);
    DOCKRUN_FIELD(v, end_color);
    DOCKRUN_FIELD(v, material);
    DOCKRUN_FIELD(v, face_transform_z);
    return parents;
  }

  void OnEnable() override { ComponentList<LineRenderer>::Add(this); }
  void OnDisable() override { ComponentList<LineRenderer>::Remove(this); }
};

}  // namespace engine
