/*
 * Loads a timed sequence of tracks from JSON, checks it, and answers what its clips and keys give
 * at a time t. Parse fills the asset through the Reflect methods and then calls Validate, which
 * also derives each track's kind and a missing duration. The static evaluators keep no state and
 * work on plain clip or key lists. They do not check their input, and rely on the time order and
 * overlap limits that Validate enforces.
 */
#include "engine/timeline/SequenceAsset.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/json/JsonReader.h"
#include "engine/json/NumberText.h"
#include "engine/math/Mathf.h"

namespace engine {

void SequenceClip::Reflect(FieldVisitor& v) {
  DOCKRUN_FIELD(v, start);
  DOCKRUN_FIELD(v, duration);
  DOCKRUN_FIELD(v, camera);
  DOCKRUN_FIELD(v, ease_in);
  DOCKRUN_FIELD(v, ease_out);
}

void SequenceKey::Reflect(FieldVisitor& v) {
  DOCKRUN_FIELD(v, time);
  DOCKRUN_FIELD(v, position);
  DOCKRUN_FIELD(v, rotation);
}

void SequenceMarker::Reflect(FieldVisitor& v) {
  DOCKRUN_FIELD(v, time);
  DOCKRUN_FIELD(v, signal);
}

void SequenceTrack::Reflect(FieldVisitor& v) {
  DOCKRUN_FIELD(v, name);
  DOCKRUN_FIELD(v, type);
  DOCKRUN_FIELD(v, clips);
  DOCKRUN_FIELD(v, keys);
  DOCKRUN_FIELD(v, markers);
}

void SequenceAsset::Reflect(FieldVisitor& v) {
  DOCKRUN_FIELD(v, duration);
  DOCKRUN_FIELD(v, tracks);
}

// Unknown keys only cause warnings, while Validate throws on the first fault it meets; the
// unique_ptr then frees the partly checked asset.
std::unique_ptr<SequenceAsset> SequenceAsset::Parse(const std::string& key, const std::string& bytes) {
  auto sequence = std::make_unique<SequenceAsset>();
  const nlohmann::json root = ParseJsonText(bytes, key);
  JsonReader reader(root, key);
  reader.TrackKeys();
  VisitValue(reader, *sequence);
  // As in templates: a misspelt key is ignored, but its author hears of it.
  for (const std::string& path : reader.UnknownKeys({}))
    Log::Warning(key + ": field '" + path + "': unknown key, ignored");
  sequence->Validate(key);
  return sequence;
}

// Not just a check: it writes kind and possibly duration, so it has to run before either is used.
// The file argument only prefixes the messages.
void SequenceAsset::Validate(const std::string& file) {
  if (duration < 0) throw std::runtime_error(file + ": duration " + FloatToShortestText(duration) + " is negative");
  float content_end = 0;
  for (size_t i = 0; i < tracks.size(); ++i) {
    SequenceTrack& track = tracks[i];
    // An unnamed track is shown by its index, such as '[2]', in the error thrown just below.
    const std::string where = file + ": track '" + (track.name.empty() ? "[" + std::to_string(i) + "]" : track.name) + "'";
    if (track.name.empty()) throw std::runtime_error(where + ": has no name");
    if (track.type == "camera") track.kind = SequenceTrack::Kind::Camera;
    else if (track.type == "animation") track.kind = SequenceTrack::Kind::Animation;
    else if (track.type == "activation") track.kind = SequenceTrack::Kind::Activation;
    else if (track.type == "signal") track.kind = SequenceTrack::Kind::Signal;
    else
      throw std::runtime_error(where + ": unknown type '" + track.type + "' (camera, animation, activation or signal)");
    for (size_t c = 0; c < track.clips.size(); ++c) {
      const SequenceClip& clip = track.clips[c];
      const std::string at = where + ": clip " + std::to_string(c);
      if (clip.start < 0) throw std::runtime_error(at + ": start " + FloatToShortestText(clip.start) + " is negative");
      if (clip.duration <= 0) throw std::runtime_error(at + ": duration " + FloatToShortestText(clip.duration) + " is not positive");
      // The two eases may meet but not overlap: in a clip of 2 seconds, 1.5 and 0.5 fit, while 1.5
      // and 1 are refused.
      if (clip.ease_in < 0 || clip.ease_out < 0 || clip.ease_in + clip.ease_out > clip.duration)
        throw std::runtime_error(at + ": ease_in and ease_out must be positive and fit in the clip");
      // Equal starts are allowed. Together with the next check, this order means that at most two
      // clips cover any moment: after clips 0 to 4 and 3 to 6, a third may start at 4 at the
      // earliest.
      if (c > 0 && clip.start < track.clips[c - 1].start)
        throw std::runtime_error(at + ": starts at " + FloatToShortestText(clip.start) + ", before the clip ahead of it");
      // A shot may overlap the one before it (a blend), never the one before that.
      if (c > 1 && clip.start < track.clips[c - 2].end())
        throw std::runtime_error(at + ": overlaps two clips at once");
      content_end = std::max(content_end, clip.end());
    }
    for (size_t k = 0; k < track.keys.size(); ++k) {
      // Keys may share a time, which makes the value jump there, but may not go backwards, because
      // sampling stops at the first key at or after t.
      if (track.keys[k].time < 0 || (k > 0 && track.keys[k].time < track.keys[k - 1].time))
        throw std::runtime_error(where + ": key " + std::to_string(k) + " at " + FloatToShortestText(track.keys[k].time) +
                                 " is out of time order");
      content_end = std::max(content_end, track.keys[k].time);
    }
    // Unlike clips and keys, markers need not be in time order.
    for (size_t m = 0; m < track.markers.size(); ++m) {
      const SequenceMarker& marker = track.markers[m];
      if (marker.time < 0) throw std::runtime_error(where + ": marker " + std::to_string(m) + " time is negative");
      if (marker.signal.empty()) throw std::runtime_error(where + ": marker " + std::to_string(m) + " has no signal");
      content_end = std::max(content_end, marker.time);
    }
    // Animation tracks may hold only keys, signal tracks only markers, and camera and activation
    // tracks only clips. A track with no content passes.
    const bool wrong_content = (track.kind != SequenceTrack::Kind::Animation && !track.keys.empty()) ||
                               (track.kind != SequenceTrack::Kind::Signal && !track.markers.empty()) ||
                               ((track.kind == SequenceTrack::Kind::Animation || track.kind == SequenceTrack::Kind::Signal) &&
                                !track.clips.empty());
    if (wrong_content)
      throw std::runtime_error(where + ": a " + track.type + " track holds " +
                               (track.kind == SequenceTrack::Kind::Animation ? "keys only"
                                : track.kind == SequenceTrack::Kind::Signal  ? "markers only"
                                                                             : "clips only"));
  }
  // Zero means "as long as the content": with a last clip ending at 5 and a marker at 6.5, the
  // duration becomes 6.5. A duration given in the file is kept even when content runs past it, and
  // an empty sequence stays at 0.
  if (duration == 0) duration = content_end;
}

ShotBlend SequenceAsset::EvaluateShots(const std::vector<SequenceClip>& clips, float t) {
  ShotBlend out;
  int first = -1, second = -1;
  // The end is exclusive, so of two clips that touch at 4, only the later is active at t = 4. The
  // first match goes to first and a further one to second, which makes second the later shot.
  for (int i = 0; i < static_cast<int>(clips.size()); ++i)
    if (t >= clips[i].start && t < clips[i].end()) (first < 0 ? first : second) = i;
  if (first < 0) return out;
  out.active = true;
  if (second >= 0) {
    // Overlapping shots blend across the overlap, eased in and out.
    const float span = clips[first].end() - clips[second].start;
    // For clips 0 to 4 and 3 to 6 the overlap lasts 1 second; at t = 3.25, k is 0.25 and the
    // weight is 0.0625 * 2.5 = 0.15625. The clips' own eases play no part during an overlap.
    const float k = span > 0 ? Mathf::Clamp01((t - clips[second].start) / span) : 1.0f;
    out.from = first;
    out.to = second;
    out.weight = k * k * (3 - 2 * k);
    return out;
  }
  const SequenceClip& c = clips[first];
  out.to = first;
  // Starts at full weight and takes the smaller of the two ramps. In a clip from 2 to 6 with
  // ease_in 1, t = 2.5 gives k = 0.5 and a weight of 0.25 * 2 = 0.5. A zero ease is skipped, which
  // also avoids dividing by zero.
  float k = 1;
  if (c.ease_in > 0) k = std::min(k, (t - c.start) / c.ease_in);
  if (c.ease_out > 0) k = std::min(k, (c.end() - t) / c.ease_out);
  k = Mathf::Clamp01(k);
  out.weight = k * k * (3 - 2 * k);
  return out;
}

// Uses the same half-open range as EvaluateShots, so a clip is already over at its exact end time.
bool SequenceAsset::InsideClip(const std::vector<SequenceClip>& clips, float t) {
  return std::any_of(clips.begin(), clips.end(), [t](const SequenceClip& c) { return t >= c.start && t < c.end(); });
}

namespace {
// Linear between the keys that set the channel, held before the first and after the last.
template <class Get>
std::optional<Vector3> SampleChannel(const std::vector<SequenceKey>& keys, float t, Get get) {
  // The last key before t that sets this channel. Keys without it are passed over, so with values
  // at 0 and 2 and an unset key at 1, t = 0.5 blends a quarter of the way from 0 to 2.
  const SequenceKey* before = nullptr;
  for (const SequenceKey& k : keys) {
    const std::optional<Vector3>& value = get(k);
    if (!value) continue;
    if (k.time >= t) {
      // With no earlier value, the first one is held back to the start.
      if (!before || k.time <= before->time) return value;
      const float span = k.time - before->time;
      return Vector3::Lerp(*get(*before), *value, (t - before->time) / span);
    }
    before = &k;
  }
  // Past the last value it is held; if no key sets the channel, the result is empty.
  return before ? get(*before) : std::nullopt;
}
}  // namespace

// Position and rotation are sampled separately, so each may be set on different keys. Rotation is
// blended as a plain vector: halfway from 350 to 10 is 180, not 0.
SequencePose SequenceAsset::SampleKeys(const std::vector<SequenceKey>& keys, float t) {
  return {SampleChannel(keys, t, [](const SequenceKey& k) -> const std::optional<Vector3>& { return k.position; }),
          SampleChannel(keys, t, [](const SequenceKey& k) -> const std::optional<Vector3>& { return k.rotation; })};
}

}  // namespace engine
