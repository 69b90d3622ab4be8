#pragma once
#include "engine/core/Component.h"
#include "engine/math/Color.h"

/// An authoring marker: a wire sphere of radius (metres) in color at its object, for tools that draw
/// a scene view. The running game draws nothing for it.
class DrawSphere : public engine::Component {
 public:
  engine::Color color{1, 0, 0, 1};
  float radius = 0.5f;

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
};
