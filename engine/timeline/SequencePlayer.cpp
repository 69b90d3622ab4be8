/*
 * Drives scene objects from a private copy of a sequence asset, one TrackState per track. Methods
 * that need tracks call Load first, which copies the asset and applies the data bindings. While
 * playing, Update moves time_ forward, Evaluate puts cameras, poses and active states at that
 * time, and FireMarkers then sends the signals the step passed. Stop and a change of sequence both
 * go through Release, which hands the outputs back. Signals and finish callbacks may stop, restart
 * or destroy the player, so generation_ and a Handle to itself are checked after them.
 */
#include "engine/timeline/SequencePlayer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/Clock.h"
#include "engine/timeline/SignalReceiver.h"

namespace engine {

namespace {
// Incremented before use, so the first id handed out is 1 and an owner_id_ of 0 means that the
// player has not played yet.
uint64_t g_next_owner = 0;

// Accepts an object or one of its components; null or any other kind of Object gives null, which
// callers treat as no target.
GameObject* ObjectOf(Object* o) {
  if (auto* g = dynamic_cast<GameObject*>(o)) return g;
  if (auto* c = dynamic_cast<Component*>(o)) return c->game_object();
  return nullptr;
}
}  // namespace

void SequenceBinding::Reflect(FieldVisitor& v) {
  DOCKRUN_FIELD(v, output);
  DOCKRUN_FIELD(v, target);
}

void SequenceReference::Reflect(FieldVisitor& v) {
  DOCKRUN_FIELD(v, name);
  DOCKRUN_FIELD(v, target);
}

// Reloads only when the key differs from the loaded one, so calling it often is cheap. A reload
// drops bindings and clip edits made at run time, because tracks_ is built anew.
void SequencePlayer::Load() {
  if (data_ && loaded_key_ == sequence.key) return;
  // The old outputs must be released while tracks_ still points into the old data_, which is
  // replaced below.
  Release();
  const SequenceAsset* asset = sequence.Get();
  if (!asset)
    throw std::runtime_error("sequence player on '" + game_object()->Path() + "': sequence '" + sequence.key +
                             "' not found");
  data_ = std::make_unique<SequenceAsset>(*asset);
  // Set before the bindings are applied: SetGenericBinding calls Load again through Find, and the
  // matching key makes that nested call return at once.
  loaded_key_ = sequence.key;
  tracks_.clear();
  for (const SequenceTrack& track : data_->tracks) {
    TrackState state;
    // Points into data_, so data_->tracks must not be resized while tracks_ is in use.
    state.track = &track;
    for (const SequenceClip& c : track.clips) state.clips.push_back({c, {}});
    state.fired.assign(track.markers.size(), false);
    tracks_.push_back(std::move(state));
  }
  // Bindings without a live target are skipped. When two name the same output, the later one wins.
  for (const SequenceBinding& b : bindings)
    if (GameObject* target = b.target.Get()) SetGenericBinding(b.output, target);
}

// With duplicate names the first track is returned. The pointer holds until a reload rebuilds
// tracks_.
SequencePlayer::TrackState* SequencePlayer::Find(const std::string& output) {
  Load();
  for (TrackState& t : tracks_)
    if (t.track->name == output) return &t;
  return nullptr;
}

std::vector<std::string> SequencePlayer::OutputNames() {
  Load();
  std::vector<std::string> names;
  for (const TrackState& t : tracks_)
    if (std::find(names.begin(), names.end(), t.track->name) == names.end()) names.push_back(t.track->name);
  return names;
}

// A null target unbinds the output. The camera check comes before any change, so a rejected target
// leaves the old binding working.
bool SequencePlayer::SetGenericBinding(const std::string& output, Object* target) {
  TrackState* t = Find(output);
  if (!t) return false;
  GameObject* object = ObjectOf(target);
  if (object && t->track->kind == SequenceTrack::Kind::Camera && !object->GetComponent<CameraBrain>())
    throw std::invalid_argument("sequence '" + sequence.key + "': camera output '" + output + "' bound to '" +
                                object->Path() + "', which has no CameraBrain");
  if (t->target.Get() != object) {
    // The old target stops being driven, as if the sequence had stopped for it.
    if (auto* brain = t->target.Get() ? t->target->GetComponent<CameraBrain>() : nullptr)
      if (t->track->kind == SequenceTrack::Kind::Camera) brain->ReleaseOverride(owner_id_);
    if (t->touched && t->target.Get()) t->target->SetActive(t->saved_active);
    // Cleared so that Evaluate saves the new target's own active state before it first changes it.
    t->touched = false;
  }
  t->target = object;
  // Shows the current time on the new target at once, also while paused. A stopped player leaves
  // it alone until Play.
  if (state_ != State::Stopped) Evaluate();
  return true;
}

GameObject* SequencePlayer::GetGenericBinding(const std::string& output) {
  TrackState* t = Find(output);
  return t ? t->target.Get() : nullptr;
}

// The pointers lead into this player's own clips, so edits do not reach the asset. They dangle
// once another sequence is loaded. Edited clips must stay in start order, as EvaluateShots
// expects.
std::vector<SequencePlayer::Clip*> SequencePlayer::GetClips(const std::string& output) {
  std::vector<Clip*> out;
  if (TrackState* t = Find(output))
    for (Clip& c : t->clips) out.push_back(&c);
  return out;
}

// Changes the first entry of that name, the same one ShotCamera finds. A null target is stored
// too, and the shot then has no camera.
void SequencePlayer::SetReferenceValue(const std::string& name, Object* target) {
  for (SequenceReference& r : references)
    if (r.name == name) {
      r.target = ObjectOf(target);
      return;
    }
  references.push_back({name, ObjectOf(target)});
}

double SequencePlayer::duration() const { return data_ ? data_->duration : 0.0; }

void SequencePlayer::SetSpeed(float speed) {
  // Written as a negated comparison so that NaN fails it too; isfinite then rejects infinity. A
  // rate of 0 passes and makes time stand still.
  if (!(speed >= 0) || !std::isfinite(speed))
    throw std::invalid_argument("sequence player: speed " + std::to_string(speed) + " is not a rate of 0 or more");
  speed_ = speed;
}

void SequencePlayer::Play() {
  Load();
  if (!owner_id_) owner_id_ = ++g_next_owner;
  if (state_ == State::Playing) return;
  // Only a start from stopped rearms the markers. A resume keeps the fired flags, so the
  // FireMarkers call below does not repeat a marker at the paused time.
  if (state_ == State::Stopped) {
    ++generation_;
    finished_ = false;
    for (TrackState& t : tracks_) t.fired.assign(t.fired.size(), false);
  }
  state_ = State::Playing;
  // Update skips this frame, so the starting time is shown for a whole frame before time moves.
  play_frame_ = Time::frame_count();
  Evaluate();
  // An empty step, needed for markers lying exactly at the start time, such as one at 0.
  FireMarkers(time_, time_);
}

void SequencePlayer::Pause() {
  if (state_ == State::Playing) state_ = State::Paused;
}

void SequencePlayer::Stop() {
  // A stopped player that was sought to another time still goes on, so that its time returns to 0.
  if (state_ == State::Stopped && time_ == 0) return;
  ++generation_;
  // State and time are reset before Release, so a Stop reached again from within it returns at
  // once.
  state_ = State::Stopped;
  time_ = 0;
  Release();
}

// When stopped, this only sets where Play will begin. Jumping from 1 s to 5 s over a marker at 3 s
// leaves it unfired but armed: it fires if playback later runs through 3 s after seeking back.
void SequencePlayer::SetTime(double seconds) {
  Load();
  time_ = std::clamp(seconds, 0.0, duration());
  if (state_ != State::Stopped) Evaluate();
}

void SequencePlayer::Update() {
  if (state_ != State::Playing || play_frame_ == Time::frame_count() || !data_) return;
  const double from = time_;
  const double to = std::min(time_ + static_cast<double>(Time::delta_time()) * speed_, duration());
  // Nothing to do when time stands still, or when a held end was already reported. A player
  // standing at the end that has not finished goes on, which lets a sequence of length 0 finish.
  if (to == from && (finished_ || to < duration())) return;
  time_ = to;
  Evaluate();
  const uint64_t generation = generation_;
  Handle<SequencePlayer> self(this);
  FireMarkers(from, to);
  // The generation check catches a signal that stopped and replayed the player: its state is
  // Playing again, but this step belongs to the old play.
  if (!self.Get() || generation != generation_ || state_ != State::Playing) return;
  if (time_ >= duration() && !finished_) Finish();
}

void SequencePlayer::Finish() {
  finished_ = true;
  Handle<SequencePlayer> self(this);
  // Stops before the callbacks run, so a callback may call Play and its new play is not cut off.
  // With Hold the state stays Playing.
  if (wrap_mode == WrapMode::None) Stop();
  on_finished.Invoke();
  if (self.Get() && finished) finished();
}

// The clip's own camera comes first; when it is unset or gone, the exposed name is looked up in
// references.
VirtualCamera* SequencePlayer::ShotCamera(const Clip& clip) const {
  if (VirtualCamera* vc = clip.virtual_camera.Get()) return vc;
  for (const SequenceReference& r : references)
    if (r.name == clip.data.camera) return r.target.Get() ? r.target->GetComponent<VirtualCamera>() : nullptr;
  return nullptr;
}

// Writes the whole state for time_ and does not depend on the previous call, so seeks work in both
// directions. For a 5 s sequence the end is sampled at 4.9999, since clip ends are exclusive.
void SequencePlayer::Evaluate() {
  // At the end (a held last frame) clips that run to the end still show.
  const float t = time_ >= duration() ? std::max(0.0f, static_cast<float>(duration()) - 1e-4f) : static_cast<float>(time_);
  for (TrackState& state : tracks_) {
    GameObject* target = state.target.Get();
    if (!target) continue;
    switch (state.track->kind) {
      case SequenceTrack::Kind::Camera: {
        auto* brain = target->GetComponent<CameraBrain>();
        if (!brain) break;
        // Rebuilt on each call so that edits made through GetClips count. The order is kept, so
        // the shot indices also fit state.clips.
        std::vector<SequenceClip> clips;
        for (const Clip& c : state.clips) clips.push_back(c.data);
        const ShotBlend shot = SequenceAsset::EvaluateShots(clips, t);
        if (!shot.active) {
          brain->ReleaseOverride(owner_id_);
          break;
        }
        // Index -1 and a shot whose camera cannot be found both reach the brain as null.
        VirtualCamera* from = shot.from >= 0 ? ShotCamera(state.clips[shot.from]) : nullptr;
        VirtualCamera* to = shot.to >= 0 ? ShotCamera(state.clips[shot.to]) : nullptr;
        brain->SetOverride(owner_id_, from, to, shot.weight);
        break;
      }
      case SequenceTrack::Kind::Animation: {
        const SequencePose pose = SequenceAsset::SampleKeys(state.track->keys, t);
        if (pose.position) target->transform()->SetLocalPosition(*pose.position);
        if (pose.rotation) target->transform()->SetLocalRotation(Quaternion::Euler(*pose.rotation));
        break;
      }
      case SequenceTrack::Kind::Activation: {
        // Saves the state only before the first change; a later save would record what the
        // sequence itself had set.
        if (!state.touched) {
          state.touched = true;
          state.saved_active = target->active_self();
        }
        std::vector<SequenceClip> clips;
        for (const Clip& c : state.clips) clips.push_back(c.data);
        const bool inside = SequenceAsset::InsideClip(clips, t);
        if (target->active_self() != inside) target->SetActive(inside);
        break;
      }
      case SequenceTrack::Kind::Signal:
        break;
    }
  }
}

void SequencePlayer::FireMarkers(double from, double to) {
  struct Due {
    float time;
    size_t track, marker;
  };
  std::vector<Due> due;
  for (size_t i = 0; i < tracks_.size(); ++i) {
    const TrackState& t = tracks_[i];
    for (size_t m = 0; m < t.track->markers.size(); ++m) {
      const float mt = t.track->markers[m].time;
      // Both ends count, with a small tolerance, so neighbouring steps overlap slightly. The fired
      // flag keeps a marker on the border from firing twice.
      if (!t.fired[m] && mt >= from - 1e-6 && mt <= to + 1e-6) due.push_back({mt, i, m});
    }
  }
  // Stable, so markers at the same time keep track order, then their order within the track.
  std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.time < b.time; });
  const uint64_t generation = generation_;
  Handle<SequencePlayer> self(this);
  for (const Due& d : due) {
    // A signal may stop, restart or destroy this player: then the rest waits for the new play.
    if (!self.Get() || generation != generation_) return;
    TrackState& t = tracks_[d.track];
    // Marked before the signal is sent, so a step started from inside a reaction cannot fire it
    // again.
    t.fired[d.marker] = true;
    GameObject* receiver_object = t.target.Get() ? t.target.Get() : game_object();
    // Copied because a reaction may destroy the player, and data_ with it, while Receive still
    // uses the name.
    const std::string signal = t.track->markers[d.marker].signal;
    for (SignalReceiver* r : receiver_object->GetComponents<SignalReceiver>()) r->Receive(signal);
  }
}

// Bindings stay, so the next Play drives the same objects. Animation targets keep the last pose
// they were given.
void SequencePlayer::Release() {
  for (TrackState& state : tracks_) {
    GameObject* target = state.target.Get();
    if (!target) continue;
    if (state.track->kind == SequenceTrack::Kind::Camera) {
      if (auto* brain = target->GetComponent<CameraBrain>()) brain->ReleaseOverride(owner_id_);
    } else if (state.track->kind == SequenceTrack::Kind::Activation && state.touched) {
      target->SetActive(state.saved_active);
    }
    state.touched = false;
  }
}

void SequencePlayer::Awake() {
  if (play_on_awake) Play();
}

// Disabling does not pause: time returns to 0 and the outputs are released.
void SequencePlayer::OnDisable() { Stop(); }

ParentFieldsReflected SequencePlayer::ReflectFields(FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, sequence);
  DOCKRUN_FIELD(v, play_on_awake);
  DOCKRUN_FIELD(v, wrap_mode);
  DOCKRUN_FIELD(v, bindings);
  DOCKRUN_FIELD(v, references);
  DOCKRUN_FIELD(v, on_finished);
  // Read through a local so that a rate from data passes the same check as one set in code.
  float rate = speed_;
  Visit(v, "speed", rate);
  if (v.reading()) SetSpeed(rate);
  v.Method("Play", [this](const MethodArg&) { Play(); });
  v.Method("Pause", [this](const MethodArg&) { Pause(); });
  v.Method("Stop", [this](const MethodArg&) { Stop(); });
  return parents;
}

}  // namespace engine
