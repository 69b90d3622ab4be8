/*
 * Plays a component's clip through its world's audio output and holds the resulting voice as the
 * handle for later calls. Gains are computed from the source and the current listener when play
 * starts, then again in each LateUpdate while the voice sounds. Disabling the source stops the
 * voice.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioOutput.h"
#include "engine/core/GameObject.h"
#include "engine/core/ServiceTable.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

AudioOutput* AudioSource::Output() const { return game_object()->world()->services().Find<AudioOutput>(); }

void AudioSource::Play() {
  AudioOutput* out = Output();
  AudioClip* c = GetClip();
  // Comes before the checks, so a Play that cannot start anything still silences the previous
  // sound.
  Stop();
  if (!out || !c || !is_active_and_enabled()) return;
  const StereoGains g = CurrentGains();
  voice_ = out->backend().Play(*c, loop, g.left, g.right);
}

void AudioSource::Stop() {
  if (!voice_) return;
  if (AudioOutput* out = Output()) out->backend().Stop(voice_);
  voice_ = {};
}

bool AudioSource::is_playing() const {
  AudioOutput* out = Output();
  return voice_ && out && out->backend().IsPlaying(voice_);
}

StereoGains AudioSource::SpatialGains(const AudioSource& s, const Vector3& source, const Vector3* listener_position,
                                      const Vector3& listener_right) {
  const float base = s.mute ? 0.f : std::clamp(s.volume, 0.f, 1.f);
  // Without a listener the blend is 0, which returns the plain volume on both sides and never
  // dereferences the null position.
  const float blend = listener_position ? std::clamp(s.spatial_blend, 0.f, 1.f) : 0.f;
  if (blend == 0.f) return {base, base};
  const Vector3 to_source = source - *listener_position;
  const float distance = to_source.Magnitude();
  // The floor keeps the division below valid when min_distance is 0 and the source sits on the
  // listener.
  const float near = std::max(s.min_distance, 1e-3f);
  // With distances 1 and 500, a source at 4 gets 0.25, and one at 1000 is held at 1/500.
  const float fade = near / std::clamp(distance, near, std::max(near, s.max_distance));
  // Constant-power pan by the source's side, held to 0.7 so a sound to one side stays in both ears.
  const float side = distance > 1e-4f ? Vector3::Dot(to_source / distance, listener_right) * 0.7f : 0.f;
  // Maps side -1..1 to 0..π/2. A centred source gives π/4, where cosine and sine times √2 are both
  // 1, so centring costs no volume. At side 0.7 the factors are about 0.33 left and 1.38 right;
  // mix clamps the result to 1.
  const float angle = (side + 1.f) * 0.25f * 3.14159265f;
  const float left3d = fade * std::cos(angle) * std::sqrt(2.f), right3d = fade * std::sin(angle) * std::sqrt(2.f);
  auto mix = [&](float g3d) { return base * std::clamp((1 - blend) + blend * g3d, 0.f, 1.f); };
  return {mix(left3d), mix(right3d)};
}

StereoGains AudioSource::CurrentGains() const {
  AudioListener* listener = AudioListener::current();
  Vector3 ears, right = Vector3::Right();
  if (listener) {
    ears = listener->transform()->position();
    right = listener->transform()->right();
  }
  return SpatialGains(*this, transform()->position(), listener ? &ears : nullptr, right);
}

void AudioSource::PushGains() {
  AudioOutput* out = Output();
  if (!out || !voice_) return;
  const StereoGains g = CurrentGains();
  out->backend().SetGains(voice_, g.left, g.right);
}

void AudioSource::OnEnable() {
  if (play_on_awake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::LateUpdate() {
  if (!voice_) return;
  // Forgets a voice that ended by itself, so later frames return early.
  if (!is_playing()) {
    voice_ = {};
    return;
  }
  PushGains();
}

ParentFieldsReflected AudioSource::ReflectFields(FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, clip);
  DOCKRUN_FIELD(v, volume);
  DOCKRUN_FIELD(v, mute);
  DOCKRUN_FIELD(v, loop);
  DOCKRUN_FIELD(v, spatial_blend);
  DOCKRUN_FIELD(v, min_distance);
  DOCKRUN_FIELD(v, max_distance);
  DOCKRUN_FIELD(v, play_on_awake);
  return parents;
}

}  // namespace engine
