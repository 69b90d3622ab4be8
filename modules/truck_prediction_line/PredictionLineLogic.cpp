/*
 * Each frame this reruns the visibility test, lays the object flat and copies the animated points
 * to the renderer. Steering and hitch angle only set animator parameters; their effect arrives
 * through the ExecuteSetLine fields.
 */
#include "modules/truck_prediction_line/PredictionLineLogic.h"

#include "engine/graphics/LineRenderer.h"
#include "engine/timeline/Animator.h"
#include "modules/truck_prediction_line/ExecuteSetLine.h"

void PredictionLineLogic::OnSteering(float degrees) {
  if (engine::Animator* a = animator.Get()) a->SetFloat("steering", degrees);
}

void PredictionLineLogic::OnAngle(float degrees) {
  if (engine::Animator* a = animator.Get()) a->SetFloat("angle", degrees);
}

engine::LineRenderer* PredictionLineLogic::Renderer() const { return lineRenderer.Get(); }

void PredictionLineLogic::Update() {
  UpdateAngle();
  engine::LineRenderer* line = lineRenderer.Get();
  if (line) line->SetEnabled(is_enabled());
  // Flat on the ground (local up along the heading), forward for the head line, backward for the tail.
  const engine::Transform* parent = transform()->parent();
  const float yaw = parent ? parent->rotation().EulerYaw() : 0.0f;
  // UpdateAngle reads this rotation's up axis, so the 180 roll also makes the tail line test for a
  // finish behind. The test ran earlier in this frame, hence on the rotation set before.
  transform()->SetEulerAngles({90, yaw, is_head ? 0.0f : 180.0f});
  ExecuteSetLine* points = executeSetLine.Get();
  if (!line || !points) return;
  if (line->position_count() != ExecuteSetLine::kPointCount) line->SetPositionCount(ExecuteSetLine::kPointCount);
  for (int i = 0; i < ExecuteSetLine::kPointCount; ++i) {
    const engine::Vector3& p = points->Point(i);
    // Depth z becomes local y, which the 90 degree pitch lays along the ground: (1, 0, 5) is set
    // as (1, 5, 0), 5 along the heading.
    line->SetPosition(i, {p.x, p.z, 0});
  }
}

engine::ParentFieldsReflected PredictionLineLogic::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = PredictionLineBase::ReflectFields(v);
  DOCKRUN_FIELD(v, lineRenderer);
  DOCKRUN_FIELD(v, executeSetLine);
  DOCKRUN_FIELD(v, animator);
  return parents;
}
