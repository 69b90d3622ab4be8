/*
 * Turns a click on the Button beside it into a sound message; without a Button, Awake subscribes
 * nothing.
 */
#include "modules/audio_logic/ButtonClickSound.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"
#include "modules/audio_logic/AudioLogicNames.h"
#include "runtime/WireCalls.h"

void ButtonClickSound::Awake() {
  auto* button = GetComponent<engine::Button>();
  if (!button) return;
  // The listener outlives this call, so it holds a handle, and a click after destruction finds
  // null.
  engine::Handle<ButtonClickSound> self(this);
  button->on_click.AddListener([self] {
    ButtonClickSound* s = self.Get();
    if (s && s->is_active_and_enabled()) Send(AudioLogicNames::PlayEffect, Content({s->sound_name}));
  });
}

engine::ParentFieldsReflected ButtonClickSound::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, sound_name);
  return parents;
}
