#pragma once
#include "engine/core/Component.h"
#include "engine/physics/Collision.h"
#include "runtime/Variant.h"

namespace engine {
class Rigidbody;
}

/// Sits on each of the truck's part bodies and decides what a touch of a level entity means:
/// damage through the collision service, the crash counters and event, the hit effect, sound and
/// vibration, stopping a crossing car, paying a coin, freeing the truck for an AI car's push.
class TruckCollisibleComponent : public engine::Component, public engine::CollisionReceiver {
 public:
  /// True while the current play of the level is over; every touch is ignored then.
  bool is_game = false;

  /// The hit handlers: damage, last hit, counters, event, effect and vibration (the AI car also
  /// stops the level's signal-light car).
  void OnAiCarComponent(const engine::Collision& contact);
  void OnObstacleComponent(const engine::Collision& contact);
  void OnAirWallComponent(const engine::Collision& contact);
  /// The shown hit: counter, red flash, the truck's "hit_vfx" at the first contact point, crash sound.
  void OnCollisionEffect(const engine::Collision& contact);

  /// Impact speeds below this are free for obstacles and walls, metres per second.
  static constexpr float kFreeTouchSpeed = 0.2f;

  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider* other) override;

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  /// "game_state": whether the level is over (touches then count for nothing).
  void OnGameState(bool over);
  void CountCrash(const std::string& crash_type);
  void OnHit(const engine::Collision& contact, int32_t damage_num);
};
