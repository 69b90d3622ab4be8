/*
 * Stands in for a sound device by keeping a table of voices and judging from the clock whether
 * each would still sound. Plays and stops are logged as events, and plays, stops and gain changes
 * are passed on to the mix when one is set. Calls on a voice that is no longer live have no
 * effect.
 */
#include "engine/audio/NullAudioBackend.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixdown.h"
#include "engine/core/CallRecord.h"

namespace engine {

NullAudioBackend::NullAudioBackend(std::function<double()> now) : now_(std::move(now)) {}

double NullAudioBackend::Now() const { return now_(); }

// A voice is live while its serial still matches its channel, it was not stopped and, unless
// looping, its length has not passed: a 0.5 s clip started at 2.0 s ends at 2.5 s.
const NullAudioBackend::Voice* NullAudioBackend::Live(AudioVoice voice) const {
  if (voice.channel < 0 || static_cast<size_t>(voice.channel) >= voices_.size()) return nullptr;
  const Voice& v = voices_[voice.channel];
  if (v.serial != voice.serial || v.stopped) return nullptr;
  // A small tolerance: the clock steps in float frames, a clip's length is exact.
  if (!v.loop && Now() >= v.start + v.length - 1e-6) return nullptr;
  return &v;
}

AudioVoice NullAudioBackend::Play(const AudioClip& clip, bool loop, float left, float right) {
  // Takes the first channel whose voice is over, or adds one, so a play is never refused for want
  // of a channel. The new serial makes older handles to a reused channel dead.
  size_t channel = 0;
  while (channel < voices_.size() && Live({static_cast<int>(channel), voices_[channel].serial})) ++channel;
  if (channel == voices_.size()) voices_.emplace_back();
  Voice& v = voices_[channel];
  v = Voice{next_serial_++, clip.key, loop, false, Now(), clip.length(), left, right};
  AppendCallRecord(events_, AudioEvent{AudioEvent::Kind::Play, clip.key, loop, v.start, left, right});
  if (mix_) mix_->Play(v.serial, clip, loop, left, right);
  return {static_cast<int>(channel), v.serial};
}

void NullAudioBackend::Stop(AudioVoice voice) {
  // A one-shot that has already run out gets no Stop event.
  if (!Live(voice)) return;
  Voice& v = voices_[voice.channel];
  v.stopped = true;
  AppendCallRecord(events_, AudioEvent{AudioEvent::Kind::Stop, v.clip, v.loop, Now(), v.left, v.right});
  if (mix_) mix_->Stop(v.serial);
}

bool NullAudioBackend::IsPlaying(AudioVoice voice) const { return Live(voice) != nullptr; }

void NullAudioBackend::SetGains(AudioVoice voice, float left, float right) {
  if (!Live(voice)) return;
  voices_[voice.channel].left = left;
  voices_[voice.channel].right = right;
  if (mix_) mix_->SetGains(voice.serial, left, right);
}

int NullAudioBackend::playing_count() const {
  int n = 0;
  for (size_t i = 0; i < voices_.size(); ++i) n += Live({static_cast<int>(i), voices_[i].serial}) ? 1 : 0;
  return n;
}

std::pair<float, float> NullAudioBackend::GainsOf(AudioVoice voice) const {
  const Voice* v = Live(voice);
  return v ? std::pair{v->left, v->right} : std::pair{0.f, 0.f};
}

}  // namespace engine
