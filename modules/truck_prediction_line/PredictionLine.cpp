/*
 * Draws a curve that bends with the steering. Steering messages arrive through the base class and
 * change only max_right. Update then runs the visibility test, rebuilds the three control points
 * from the transform and, while the line is shown, samples the curve into the renderer.
 */
#include "modules/truck_prediction_line/PredictionLine.h"

#include <cmath>

#include "engine/graphics/LineRenderer.h"

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
}

// With max_forward 6, an angle of 45 degrees gives 1 · 6 · 1.5 = 9 metres; a negative angle bends
// the curve to the other side.
void PredictionLine::SetRight(float angle) { max_right = std::tan(angle * kDegToRad) * max_forward * 1.5f; }

engine::Vector3 PredictionLine::Bezier(float t) const {
  const float u = 1 - t;
  return start_point_ * (u * u) + forward_point_ * (2 * t * u) + right_point_ * (t * t);
}

void PredictionLine::OnSteering(float degrees) {
  // A hidden line keeps its reach, so the next press starts from where the last release left it.
  if (!is_enabled()) return;
  SetRight(is_head ? degrees : -degrees);
}

engine::LineRenderer* PredictionLine::Renderer() const { return lineRenderer.Get(); }

void PredictionLine::Update() {
  engine::LineRenderer* line = lineRenderer.Get();
  if (line) line->SetEnabled(is_enabled());
  UpdateAngle();
  // The control points are rebuilt before the visibility check, so the accessors stay current
  // while the line is hidden.
  start_point_ = transform()->position();
  forward_point_ = start_point_ + transform()->up() * max_forward;
  right_point_ = forward_point_ + transform()->right() * max_right;
  if (!is_enabled() || !line) return;
  const int n = segments > 0 ? segments : 0;
  if (line->position_count() != n) line->SetPositionCount(n);
  // With 12 segments t runs from 0 to 11/12. A count of zero or less skips the loop, so nothing is
  // divided by zero.
  for (int i = 0; i < n; ++i) line->SetPosition(i, Bezier(static_cast<float>(i) / static_cast<float>(n)));
}

engine::ParentFieldsReflected PredictionLine::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = PredictionLineBase::ReflectFields(v);
  DOCKRUN_FIELD(v, lineRenderer);
  DOCKRUN_FIELD(v, max_forward);
  DOCKRUN_FIELD(v, max_right);
  DOCKRUN_FIELD(v, segments);
  return parents;
}
