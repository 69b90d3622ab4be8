#pragma once
#include "engine/core/Handle.h"
#include "engine/math/Vector.h"
#include "modules/truck_prediction_line/PredictionLineBase.h"

namespace engine {
class LineRenderer;
}

/// The older guide line: a quadratic Bezier curve in world space from the line's position, max_forward
/// along its up axis, then max_right along its right axis, where the sideways reach follows the steering.
class PredictionLine : public PredictionLineBase {
 public:
  std::string_view TypeName() const override { return "PredictionLine"; }

  /// Draws the curve in world space.
  engine::Handle<engine::LineRenderer> lineRenderer;
  /// Length of the curve's straight reach, metres.
  float max_forward = 6;
  /// Sideways offset of the curve's end, metres; recomputed from the steering.
  float max_right = 6;
  /// Number of points drawn.
  int32_t segments = 12;

  /// max_right := tan(angle) · max_forward · 1.5, angle in degrees.
  void SetRight(float angle);
  /// The curve's point at t (0 the line's position, 1 the end point), world metres.
  engine::Vector3 Bezier(float t) const;
  /// The control points as of the last frame, world metres.
  const engine::Vector3& forward_point() const { return forward_point_; }
  const engine::Vector3& right_point() const { return right_point_; }

 protected:
  engine::LineRenderer* Renderer() const override;
  void OnSteering(float degrees) override;
  void BeforeDrive() override { max_right = 0; }
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
  void Update() override;

 private:
  engine::Vector3 start_point_, forward_point_, right_point_;
};
