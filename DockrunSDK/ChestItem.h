#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/timeline/Animator.h"

/// A chest in the content: it only names the animator that poses it, for whatever shows the chest
/// to drive; it has no behaviour of its own.
class ChestItem : public engine::Component {
 public:
  engine::Handle<engine::Animator> mAni;

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
};
