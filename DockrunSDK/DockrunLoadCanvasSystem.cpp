/*
 * Runs the fades of the loading cover by tweening the alpha of one canvas group between 0 and 1.
 * Awake publishes the instance; FadeIn and FadeOut each stop the fade in progress before starting
 * their own, and both do nothing when no group is set.
 */
#include "DockrunSDK/DockrunLoadCanvasSystem.h"

#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

DockrunLoadCanvasSystem* DockrunLoadCanvasSystem::instance = nullptr;

void DockrunLoadCanvasSystem::Awake() { instance = this; }
void DockrunLoadCanvasSystem::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void DockrunLoadCanvasSystem::FadeIn() {
  engine::CanvasGroup* group = canvas_group.Get();
  if (!group) return;
  // A fade replaces the one still running, so the last request decides where the cover ends.
  if (engine::TweenManager* tweens = engine::TweenManager::Current()) tweens->Kill(group);
  // The callback runs half a second later, so it keeps a handle and checks it: the group may be
  // destroyed by then.
  engine::Handle<engine::CanvasGroup> handle(group);
  engine::Tweens::Fade(group, 0.0f, kFadeSeconds).OnComplete([handle] {
    if (engine::CanvasGroup* g = handle.Get()) g->blocks_raycasts = false;
  });
}

void DockrunLoadCanvasSystem::FadeOut() {
  engine::CanvasGroup* group = canvas_group.Get();
  if (!group) return;
  if (engine::TweenManager* tweens = engine::TweenManager::Current()) tweens->Kill(group);
  // Set after the Kill, so a fade-in cut short does not decide whether the cover takes touches.
  group->blocks_raycasts = true;
  engine::Tweens::Fade(group, 1.0f, kFadeSeconds);
}

float DockrunLoadCanvasSystem::alpha() const {
  const engine::CanvasGroup* group = canvas_group.Get();
  return group ? group->alpha : 0.0f;
}

engine::ParentFieldsReflected DockrunLoadCanvasSystem::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, canvas_group);
  return parents;
}
