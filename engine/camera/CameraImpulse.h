#pragma once
#include <vector>

#include "engine/core/Component.h"

namespace engine {

/// Emits camera shakes. Each impulse moves listening cameras along its velocity with a wavering
/// signal inside an envelope (attack, sustain, decay) that ends at zero.
class ImpulseSource : public Component {
 public:
  std::string_view TypeName() const override { return "ImpulseSource"; }

  /// Scales the shake's size and its speed of oscillation.
  float amplitude_gain = 1.0f, frequency_gain = 1.0f;
  /// Envelope, seconds: rise to full strength, hold, fade to zero.
  float attack_time = 0.0f, sustain_time = 0.2f, decay_time = 0.7f;
  /// Direction and size of the shake when none is given, metres.
  Vector3 default_velocity{0, -0.5f, 0};
  /// Listeners within this distance get the full shake, metres; farther ones less, down to zero at
  /// impact_radius + dissipation_distance.
  float impact_radius = 100.0f, dissipation_distance = 100.0f;

  /// Emits one impulse at this object's position with the default velocity.
  void GenerateImpulse();
  /// Emits one impulse at a world position with a velocity (direction and size, metres).
  void GenerateImpulseAt(const Vector3& position, const Vector3& velocity);

 protected:
  ParentFieldsReflected ReflectFields(FieldVisitor& v) override;
};

/// Added to a virtual camera's object: the camera shakes with the impulses around it.
class ImpulseListener final : public Component {
 public:
  std::string_view TypeName() const override { return "ImpulseListener"; }
  /// Multiplies every shake this camera feels.
  float gain = 1.0f;

 protected:
  ParentFieldsReflected ReflectFields(FieldVisitor& v) override;
};

/// The impulses under way. Times are game seconds.
class ImpulseManager {
 public:
  struct Event {
    float start_time = 0;
    Vector3 position, velocity;
    float amplitude = 1, frequency = 1;
    float attack = 0, sustain = 0.2f, decay = 0.7f;
    float radius = 100, dissipation = 100;
    float end_time() const { return start_time + attack + sustain + decay; }
  };
  /// Starts an impulse.
  static void Add(const Event& e);
  /// Sum of the displacements felt at a world position at a time, metres; forgets ended impulses.
  static Vector3 DisplacementAt(const Vector3& listener, float time);
  /// Impulses not yet ended at the last query.
  static size_t active_count();
  /// Forgets every impulse (scene changes, tests).
  static void Clear();
};

}  // namespace engine
