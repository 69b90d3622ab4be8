#pragma once
#include <vector>

namespace engine {

/// One key of a curve: a value at a time, with the slopes that leave it to the left and right.
struct Keyframe {
  float time = 0;
  float value = 0;
  float in_tangent = 0;   // slope arriving at the key, value per unit of time
  float out_tangent = 0;  // slope leaving the key
  bool operator==(const Keyframe&) const = default;
};

/// A curve of keyframes evaluated by cubic Hermite interpolation between neighbouring keys and
/// clamped to the first and last key's values outside them; keys are kept sorted by time.
class Curve {
 public:
  Curve() = default;
  explicit Curve(std::vector<Keyframe> keys);
  /// A straight line from (t0, v0) to (t1, v1).
  static Curve Linear(float t0, float v0, float t1, float v1);

  /// The value at time t; 0 for a curve without keys.
  float Evaluate(float t) const;
  /// Inserts a key in time order.
  void AddKey(const Keyframe& key);
  const std::vector<Keyframe>& keys() const { return keys_; }
  /// Re-sorts after the keys were filled from data.
  void SetKeys(std::vector<Keyframe> keys);

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace engine
