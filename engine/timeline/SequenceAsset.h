#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/core/Reflect.h"

namespace engine {

/// A span of a track: a camera shot, or a stretch during which an object is active. Seconds.
struct SequenceClip {
  float start = 0;
  float duration = 0;
  /// Camera shots: the exposed name of the virtual camera shown, resolved by the player.
  std::string camera;
  /// Camera shots: seconds of blending from and back to the brain's own view, where no other shot overlaps.
  float ease_in = 0, ease_out = 0;
  float end() const { return start + duration; }
  void Reflect(FieldVisitor& v);
};

/// A key of an animation track: local position (metres) and rotation (Euler degrees), either optional.
struct SequenceKey {
  float time = 0;
  std::optional<Vector3> position;
  std::optional<Vector3> rotation;
  void Reflect(FieldVisitor& v);
};

/// A signal marker: fires its signal once when playback reaches or passes its time (seconds).
struct SequenceMarker {
  float time = 0;
  std::string signal;
  void Reflect(FieldVisitor& v);
};

/// One output of a sequence, bound at run time by its name to a scene object.
struct SequenceTrack {
  enum class Kind { Camera, Animation, Activation, Signal };
  std::string name;
  /// "camera", "animation", "activation" or "signal", as written in data.
  std::string type;
  std::vector<SequenceClip> clips;
  std::vector<SequenceKey> keys;
  std::vector<SequenceMarker> markers;
  /// The parsed type.
  Kind kind = Kind::Camera;
  void Reflect(FieldVisitor& v);
};

/// Which camera shots show at a time: a blend from one clip to another by weight (0..1, eased);
/// -1 stands for the brain's own view. active is false when no shot covers the time.
struct ShotBlend {
  bool active = false;
  int from = -1, to = -1;
  float weight = 1;
};

/// A sampled animation pose; a channel no key sets stays empty.
struct SequencePose {
  std::optional<Vector3> position;
  std::optional<Vector3> rotation;
};

/// A sequence of tracks over time, authored as a JSON asset (see docs/timeline.md).
class SequenceAsset final : public Asset {
 public:
  /// Seconds; when the data gives none (or 0), the end of the last clip, key or marker.
  float duration = 0;
  std::vector<SequenceTrack> tracks;

  /// Reads and checks a sequence file; errors name the key, the track and the value at fault.
  static std::unique_ptr<SequenceAsset> Parse(const std::string& key, const std::string& bytes);
  /// Checks the data read into this sequence and derives kinds and the duration; errors name the file.
  void Validate(const std::string& file);
  void Reflect(FieldVisitor& v);

  /// The camera shots at time t of a camera track's clips (in start order, at most two overlapping).
  static ShotBlend EvaluateShots(const std::vector<SequenceClip>& clips, float t);
  /// Whether some clip covers time t (start inclusive, end exclusive).
  static bool InsideClip(const std::vector<SequenceClip>& clips, float t);
  /// The pose at time t between the keys (in time order) that set each channel; held outside them.
  static SequencePose SampleKeys(const std::vector<SequenceKey>& keys, float t);
};

}  // namespace engine
