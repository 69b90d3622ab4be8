#include "DockrunSDK/CollisionSystem.h"

#include "DockrunSDK/AiCarComponent.h"
#include "DockrunSDK/AirWallComponent.h"
#include "engine/core/Transform.h"
#include "engine/core/Clock.h"
#include "modules/level_system/LevelSystemNames.h"
#include "runtime/WireCalls.h"

CollisionSystem* CollisionSystem::instance = nullptr;

void CollisionSystem::Awake() { instance = this; }

void CollisionSystem::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void CollisionSystem::Start() { protect_timer = protect_time; }

void CollisionSystem::Update() {
  if (is_behurt) return;
  if (protect_timer > 0) {
    protect_timer -= engine::Time::delta_time();
    return;
  }
  protect_timer = protect_time;
  is_behurt = true;
}

void CollisionSystem::Hurt(int32_t damage_num) {
  if (!is_behurt) return;
  Call(LevelSystemNames::get_hurt, damage_num);
  is_behurt = false;
}

void CollisionSystem::RemoveLastGameOBJ() {
  engine::GameObject* last = last_collider.Get();
  if (!last) return;
  // After a defeat by time the truck stands wherever it was; the last thing it touched may be a
  // car that merely brushed it long ago and is part of the level's show. Only a wreck clears it.
  if (Call(LevelSystemNames::get_defeat_type)) return;
  // The level's boundary stays: hiding an air wall would let the revived truck drive off the level,
  // and a thin wall is nothing a truck could restart inside.
  if (last->GetComponent<AirWallComponent>()) return;
  if (auto* car = last->GetComponent<AiCarComponent>())
    if (engine::Transform* bro = car->bro.Get()) bro->game_object()->SetActive(false);
  last->SetActive(false);
}

void CollisionSystem::ResetLastCollider() { last_collider = nullptr; }

engine::ParentFieldsReflected CollisionSystem::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, protect_time);
  DOCKRUN_FIELD(v, protect_timer);
  DOCKRUN_FIELD(v, is_behurt);
  DOCKRUN_FIELD(v, last_collider);
  return parents;
}
