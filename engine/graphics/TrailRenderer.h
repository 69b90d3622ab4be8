#pragma once
#include <deque>

#include "engine/core/Component.h"
#include "engine/graphics/ComponentList.h"
#include "engine/graphics/Material.h"

namespace engine {

/// Leaves a fading ribbon behind its object (tyre marks, light streaks). Points are laid in the late
/// step while emitting and expire after `time` seconds of game time.
class TrailRenderer : public Component {
 public:
  struct Point {
    Vector3 position;
    /// Game time the point was laid, seconds.
    float birth_time = 0;
  };
  ~TrailRenderer() override { ComponentList<TrailRenderer>::Remove(this); }
  std::string_view TypeName() const override { return "TrailRenderer"; }

  /// While false no new points are laid; the existing ones still fade out.
  bool emitting = true;
  /// Lifetime of a point, seconds.
  float time = 5.0f;
  /// Width at the head (newest point) and the tail, metres.
  float start_width = 0.2f, end_width = 0.2f;
  Color start_color = Color::White(), end_color{1, 1, 1, 0};
  /// A new point is laid once the object has moved this far from the last one, metres.
  float min_vertex_distance = 0.1f;
  Material material;

  /// Sets both widths, metres.
  void SetWidth(float w) { start_width = end_width = w; }
  /// Removes every point.
  void Clear() { points_.clear(); }
  /// Living points, oldest first.
  const std::deque<Point>& points() const { return points_; }

 protected:
  ParentFieldsReflected ReflectFields(FieldVisitor& v) override;
  void OnEnable() override { ComponentList<TrailRenderer>::Add(this); }
  void OnDisable() override { ComponentList<TrailRenderer>::Remove(this); }
  void LateUpdate() override;

 private:
  std::deque<Point> points_;
};

}  // namespace engine
