#pragma once
#include <string>

#include "engine/core/Component.h"

/// Put beside a Button: each click sends "PlayEffect" with sound_name (the button click by default),
/// so panels get their click sound from data.
class ButtonClickSound : public engine::Component {
 public:
  std::string sound_name = "ClickSound";

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
  void Awake() override;
};
