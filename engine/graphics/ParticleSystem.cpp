/*
 * Turns elapsed time into moving particles. Update hands the frame's time to Simulate, which ages,
 * moves and removes particles, then adds new ones through Emit from bursts and a continuous rate
 * while the cycle runs. Particles are kept in world axes or the emitter's own, as simulation_space
 * says, so emission and gravity both convert to match. LookOf works out colour and size from a
 * particle's age on demand and stores nothing.
 */
#include "engine/graphics/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/core/Clock.h"
#include "engine/core/Random.h"

namespace engine {

namespace {
float DrawUnit(Random* random) {
  // Headless runs are deterministic only through the seeded service; a bare component outside an
  // engine still works, with a fixed sequence.
  if (random) return random->Value();
  // One sequence shared by every caller without a service. The xorshift state must start non-zero,
  // since zero would map to itself forever.
  static uint32_t s = 0x9e3779b9u;
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  // The top 24 bits over 2^24 fit a float exactly, so the result can be 0 but never 1.
  return (s >> 8) / 16777216.0f;
}
}  // namespace

void ParticleSystem::Awake() {
  if (play_on_awake) Play();
}

void ParticleSystem::Play() {
  // Playing again mid-cycle keeps the clock; only a stopped system restarts it and drops the
  // leftover fraction.
  if (!playing_) {
    cycle_time_ = 0;
    emit_debt_ = 0;
  }
  playing_ = true;
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  if (clear) particles_.clear();
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
  if (static_cast<int>(particles_.size()) >= max_particles) return;
  Random* random = game_object()->world()->services().Find<Random>();
  const auto Draw01 = [random] { return DrawUnit(random); };
  Vector3 dir, offset;
  if (shape == ParticleShape::Sphere) {
    // Rejection sampling keeps directions uniform over the sphere.
    do dir = {Draw01() * 2 - 1, Draw01() * 2 - 1, Draw01() * 2 - 1};
    while (dir.SqrMagnitude() > 1 || dir.SqrMagnitude() < 1e-4f);
    dir = dir.Normalized();
    offset = dir * (shape_radius * Draw01());
  } else {
    // The square root spreads starts evenly over the disc's area. The same r sets the tilt, so
    // with a 25° shape_angle the centre flies straight along +Z and the rim leans out by 25°.
    const float a = Draw01() * 2 * Mathf::PI, r = std::sqrt(Draw01());
    const float tilt = shape_angle * Mathf::Deg2Rad * r;
    dir = {std::sin(tilt) * std::cos(a), std::sin(tilt) * std::sin(a), std::cos(tilt)};
    offset = Vector3(std::cos(a), std::sin(a), 0) * (shape_radius * r);
  }
  Particle p;
  if (simulation_space == ParticleSpace::Local) {
    p.position = offset;
    p.velocity = dir * start_speed;
  } else {
    const Quaternion rot = transform()->rotation();
    p.position = transform()->position() + rot * offset;
    p.velocity = rot * dir * start_speed;
  }
  // LookOf divides by the lifetime, so it must stay above zero.
  p.lifetime = std::max(start_lifetime, 1e-3f);
  p.size = start_size;
  particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0) return;
  Vector3 gravity = Vector3(0, -9.81f, 0) * gravity_modifier;
  if (simulation_space == ParticleSpace::Local) gravity = Quaternion::Inverse(transform()->rotation()) * gravity;
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
  }
  // Runs before emission, so particles born in this step are first aged in the next.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!playing_) return;
  const float from = cycle_time_, to = cycle_time_ + dt;
  if (emission_enabled) {
    for (const ParticleBurst& b : bursts)
      if (b.time >= from && b.time < to) Emit(b.count);
    // Bursts at time 0 fire on the first step of a cycle.
    emit_debt_ += rate_over_time * dt;
    // Whole particles leave and the fraction waits: at 10 per second and 0.0625 s steps, the debt
    // reaches 1.25 on the second step, emits one and keeps 0.25.
    const int n = static_cast<int>(emit_debt_);
    emit_debt_ -= n;
    Emit(n);
  }
  cycle_time_ = to;
  if (cycle_time_ >= duration) {
    if (looping) cycle_time_ = std::fmod(cycle_time_, std::max(duration, 1e-3f));
    else playing_ = false;
  }
}

ParticleSystem::Look ParticleSystem::LookOf(const Particle& p) const {
  const float k = Mathf::Clamp01(p.age / p.lifetime);
  Look look;
  look.color = Color::Lerp(start_color, end_color, k) * material.color;
  look.color.a *= Mathf::Clamp01(k / 0.1f);
  // Ease-out: k = 0.5 gives 0.75, so three quarters of the size change is done at half life.
  const float eased = 1.0f - (1.0f - k) * (1.0f - k);
  look.size = p.size * Mathf::Lerp(1.0f, end_size_factor, eased);
  return look;
}

void ParticleSystem::Update() { Simulate(Time::delta_time()); }

ParentFieldsReflected ParticleSystem::ReflectFields(FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, duration);
  DOCKRUN_FIELD(v, looping);
  DOCKRUN_FIELD(v, play_on_awake);
  DOCKRUN_FIELD(v, start_lifetime);
  DOCKRUN_FIELD(v, start_speed);
  DOCKRUN_FIELD(v, start_size);
  DOCKRUN_FIELD(v, start_color);
  DOCKRUN_FIELD(v, end_color);
  DOCKRUN_FIELD(v, end_size_factor);
  DOCKRUN_FIELD(v, gravity_modifier);
  DOCKRUN_FIELD(v, emission_enabled);
  DOCKRUN_FIELD(v, rate_over_time);
  DOCKRUN_FIELD(v, bursts);
  DOCKRUN_FIELD(v, shape);
  DOCKRUN_FIELD(v, shape_angle);
  DOCKRUN_FIELD(v, shape_radius);
  DOCKRUN_FIELD(v, max_particles);
  DOCKRUN_FIELD(v, material);
  DOCKRUN_FIELD(v, blend);
  DOCKRUN_FIELD(v, stretch);
  DOCKRUN_FIELD(v, simulation_space);
  return parents;
}

}  // namespace engine
