#pragma once
#include "engine/core/Handle.h"
#include "modules/truck_prediction_line/PredictionLineBase.h"

namespace engine {
class Animator;
class LineRenderer;
}  // namespace engine
class ExecuteSetLine;

/// The guide line on the ground ahead of the truck (or behind it in reverse): 24 points that the
/// line's animator blends from the steering ("steering", degrees) and the trailer's angle ("angle",
/// degrees), drawn flat on the ground in the line's own space, pointing along the parent's heading.
class PredictionLineLogic : public PredictionLineBase {
 public:
  std::string_view TypeName() const override { return "PredictionLineLogic"; }

  /// Draws the polyline in this object's local space.
  engine::Handle<engine::LineRenderer> lineRenderer;
  engine::Handle<ExecuteSetLine> executeSetLine;
  /// Has the float parameters "steering" and "angle"; may be absent (the line keeps its shape).
  engine::Handle<engine::Animator> animator;

 protected:
  engine::LineRenderer* Renderer() const override;
  void OnSteering(float degrees) override;
  void OnAngle(float degrees) override;
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
  void Update() override;
};
