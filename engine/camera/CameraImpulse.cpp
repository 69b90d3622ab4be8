/*
 * Turns impulses into a displacement that cameras add to their view. Sources copy their settings
 * into events on one shared list, so later edits to a source leave running shakes alone. Each
 * query drops the ended events, then sums the rest, each scaled by its wave, envelope and
 * distance.
 */
#include "engine/camera/CameraImpulse.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/core/Clock.h"

namespace engine {

namespace {
std::vector<ImpulseManager::Event>& Events() {
  static std::vector<ImpulseManager::Event> events;
  return events;
}
// Strength from 0 to 1 at t seconds after the start. With attack 0, sustain 0.2 and decay 0.7, t =
// 0.55 is halfway through the decay and gives 0.5. Zero attack or decay never reaches its
// division.
float Envelope(const ImpulseManager::Event& e, float t) {
  if (t < 0) return 0;
  if (t < e.attack) {
    const float k = t / e.attack;
    return k * k * (3 - 2 * k);
  }
  t -= e.attack;
  if (t <= e.sustain) return 1;
  t -= e.sustain;
  if (t >= e.decay) return 0;
  const float k = t / e.decay;
  return 1 - k * k * (3 - 2 * k);
}
}  // namespace

void ImpulseManager::Add(const Event& e) { Events().push_back(e); }
void ImpulseManager::Clear() { Events().clear(); }
size_t ImpulseManager::active_count() { return Events().size(); }

Vector3 ImpulseManager::DisplacementAt(const Vector3& listener, float time) {
  auto& events = Events();
  std::erase_if(events, [&](const Event& e) { return time >= e.end_time(); });
  Vector3 sum;
  for (const Event& e : events) {
    const float t = time - e.start_time;
    const float d = Vector3::Distance(listener, e.position);
    // With radius 100 and dissipation 100, a listener 150 away feels half. Zero dissipation cuts
    // off sharply at the radius.
    const float falloff =
        d <= e.radius ? 1.0f : (e.dissipation > 0 ? Mathf::Clamp01(1 - (d - e.radius) / e.dissipation) : 0.0f);
    // Two incommensurate waves make a shake that does not look like a metronome.
    const float w = 2 * Mathf::PI * e.frequency * t;
    // The weights add up to 1, so the signal stays within -1 and 1 and the shake never exceeds
    // velocity times amplitude.
    const float signal = 0.65f * std::sin(11.0f * w) + 0.35f * std::sin(17.0f * w + 1.3f);
    sum += e.velocity * (signal * Envelope(e, t) * falloff * e.amplitude);
  }
  return sum;
}

void ImpulseSource::GenerateImpulse() { GenerateImpulseAt(transform()->position(), default_velocity); }

void ImpulseSource::GenerateImpulseAt(const Vector3& position, const Vector3& velocity) {
  ImpulseManager::Event e;
  e.start_time = Time::time();
  e.position = position;
  e.velocity = velocity;
  e.amplitude = amplitude_gain;
  e.frequency = frequency_gain;
  // Negative times count as zero, so end_time cannot fall before the start.
  e.attack = std::max(attack_time, 0.0f);
  e.sustain = std::max(sustain_time, 0.0f);
  e.decay = std::max(decay_time, 0.0f);
  e.radius = impact_radius;
  e.dissipation = dissipation_distance;
  ImpulseManager::Add(e);
}

ParentFieldsReflected ImpulseSource::ReflectFields(FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, amplitude_gain);
  DOCKRUN_FIELD(v, frequency_gain);
  DOCKRUN_FIELD(v, attack_time);
  DOCKRUN_FIELD(v, sustain_time);
  DOCKRUN_FIELD(v, decay_time);
  DOCKRUN_FIELD(v, default_velocity);
  DOCKRUN_FIELD(v, impact_radius);
  DOCKRUN_FIELD(v, dissipation_distance);
  return parents;
}

ParentFieldsReflected ImpulseListener::ReflectFields(FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, gain);
  return parents;
}

}  // namespace engine
