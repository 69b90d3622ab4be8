#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/graphics/ComponentList.h"
#include "engine/graphics/Material.h"

namespace engine {

/// A burst of particles at a moment of the system's cycle.
struct ParticleBurst {
  /// Seconds after the cycle starts.
  float time = 0;
  int32_t count = 10;
  void Reflect(FieldVisitor& v) {
    DOCKRUN_FIELD(v, time);
    DOCKRUN_FIELD(v, count);
  }
};

/// Where new particles start and which way they fly.
enum class ParticleShape : int32_t {
  Cone = 0,    ///< from a disc of `shape_radius` in the object's XY plane, within `shape_angle` of +Z
  Sphere = 1,  ///< from a ball of `shape_radius`, in every direction
};

/// How a particle's sprite is laid over what is behind it.
enum class ParticleBlend : int32_t {
  Alpha = 0,     ///< covers by its alpha, drawn far to near (smoke, dust, confetti)
  Additive = 1,  ///< adds its light (sparks, glows, fireworks)
};

/// Where emitted particles live.
enum class ParticleSpace : int32_t {
  World = 0,  ///< left where they were emitted as the emitter moves on (sparks, dust, fireworks)
  Local = 1,  ///< carried along by the emitter's object (a driving vehicle's exhaust)
};

/// Camera-facing particles simulated on the game clock, in world space or in the emitter's: smoke,
/// sparks, fireworks.
/// Simulation runs headless too, drawing from the seeded random numbers.
class ParticleSystem final : public Component {
 public:
  struct Particle {
    Vector3 position, velocity;
    float age = 0, lifetime = 1, size = 1;
  };
  ~ParticleSystem() override { ComponentList<ParticleSystem>::Remove(this); }
  std::string_view TypeName() const override { return "ParticleSystem"; }

  /// Length of one cycle, seconds.
  float duration = 5.0f;
  /// Starts a new cycle when one ends; otherwise the system stops after its cycle.
  bool looping = true;
  bool play_on_awake = true;
  /// Seconds a particle lives, its initial speed (metres per second) and size (metres).
  float start_lifetime = 2.0f, start_speed = 2.0f, start_size = 0.3f;
  /// Colour at birth and at death, blended over the lifetime.
  Color start_color = Color::White(), end_color{1, 1, 1, 0};
  /// Size at death as a multiple of the start size.
  float end_size_factor = 1.0f;
  /// Multiple of gravity (9.81 m/s² down) acting on the particles.
  float gravity_modifier = 0.0f;
  /// The emission module: continuous rate (particles per second) and bursts, switched together.
  bool emission_enabled = true;
  float rate_over_time = 10.0f;
  std::vector<ParticleBurst> bursts;
  ParticleShape shape = ParticleShape::Cone;
  /// Cone half-angle in degrees; start radius in metres.
  float shape_angle = 25.0f, shape_radius = 0.1f;
  int32_t max_particles = 1000;
  Material material;
  ParticleBlend blend = ParticleBlend::Alpha;
  /// Seconds of a particle's velocity its sprite is stretched along (streaks of sparks); 0 keeps
  /// sprites round.
  float stretch = 0.0f;
  ParticleSpace simulation_space = ParticleSpace::World;

  /// What a particle looks like now: its colour (start to end colour over its life, times the
  /// material's, faded in over the first tenth of its life so none pops in) and its size in metres
  /// (start size to end_size_factor of it, growing fast at first, as smoke spreads).
  struct Look {
    Color color;
    float size = 0;
  };
  Look LookOf(const Particle& p) const;

  /// Starts (or resumes) emitting from the start of a cycle.
  void Play();
  /// Stops emitting; living particles fade out unless clear is true.
  void Stop(bool clear = false);
  /// Removes every living particle.
  void Clear() { particles_.clear(); }
  /// Emits count particles now, whether playing or not.
  void Emit(int count);
  /// Advances the simulation by seconds (also used by the per-frame step).
  void Simulate(float seconds);
  /// Playing: the cycle runs (emitting if emission is on); living particles may exist either way.
  bool is_playing() const { return playing_; }
  bool is_emitting() const { return playing_ && emission_enabled; }
  /// Playing or with particles still alive.
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  int particle_count() const { return static_cast<int>(particles_.size()); }
  /// The living particles, positions (metres) and velocities in the simulation space: world axes,
  /// or the emitter's position and rotation (not its scale) for Local.
  const std::vector<Particle>& particles() const { return particles_; }
  /// A particle's position in the world, the emitter standing at (position, rotation).
  Vector3 WorldPosition(const Particle& p, const Vector3& position, const Quaternion& rotation) const {
    return simulation_space == ParticleSpace::Local ? position + rotation * p.position : p.position;
  }
  /// A particle's velocity in world axes (metres per second), the emitter turned by rotation.
  Vector3 WorldVelocity(const Particle& p, const Quaternion& rotation) const {
    return simulation_space == ParticleSpace::Local ? rotation * p.velocity : p.velocity;
  }
  /// Seconds into the current cycle.
  float cycle_time() const { return cycle_time_; }

 protected:
  ParentFieldsReflected ReflectFields(FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override { ComponentList<ParticleSystem>::Add(this); }
  void OnDisable() override { ComponentList<ParticleSystem>::Remove(this); }
  void Update() override;

 private:
  void EmitOne();
  std::vector<Particle> particles_;
  bool playing_ = false;
  float cycle_time_ = 0;
  float emit_debt_ = 0;  // fractional particles owed by the continuous rate
};

}  // namespace engine
