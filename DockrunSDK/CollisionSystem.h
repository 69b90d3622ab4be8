#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

/// Turns damaging touches into durability losses through "level_system" / "get_hurt", at most one
/// per protection window, and remembers the entity last hit so a revive can clear it away.
class CollisionSystem : public engine::Component {
 public:
  static CollisionSystem* instance;

  /// Length of the protection window after a damaging touch, seconds.
  float protect_time = 1.0f;
  /// Time left in the current window, seconds (protect_time before the first frame).
  float protect_timer = 0;
  /// True while the truck can take damage.
  bool is_behurt = true;
  /// The entity of the last AI-car, obstacle or air-wall hit (weak: empty once it is destroyed).
  engine::Handle<engine::GameObject> last_collider;

  /// Asks the level system to subtract damage_num durability points unless the window is running;
  /// a charged hit starts the window.
  void Hurt(int32_t damage_num);
  /// Hides the entity last hit (and an AI car's companion), after a defeat by damage only.
  void RemoveLastGameOBJ();
  /// Forgets the entity last hit; called when a level is built, so a revive never reaches into the
  /// previous level.
  void ResetLastCollider();

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
};
