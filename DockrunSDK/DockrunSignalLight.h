#pragma once
#include "engine/core/Component.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Graphic.h"

/// A level's traffic light: red and green phases of `timer` seconds with a countdown, started by the
/// player's first control; every switch to red sends the crossing car from start_pos towards end_pos
/// unless it is still under way. A hit on the car (is_stop) leaves it where it is for the level.
class DockrunSignalLight : public engine::Component {
 public:
  engine::Handle<engine::Transform> start_pos, end_pos;
  engine::Handle<engine::Transform> ai_car;
  engine::Handle<engine::Transform> red_light, green_light;
  bool is_green = false;
  /// Phase length, seconds.
  float timer = 5;
  /// Seconds left in the phase.
  float time_rote = 0;
  engine::Handle<engine::Text> time_text;
  bool is_run = false;
  /// The car's speed factor: its speed is move_speed × the frame time, metres per second.
  float move_speed = 1;
  bool is_stop = false;
  bool is_game_start = false;

  /// The player's first control: the phases start.
  void OnFirstClick();

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  void TurnRed();
  void TurnGreen();
  engine::Handle<engine::Rigidbody> rb;
};
