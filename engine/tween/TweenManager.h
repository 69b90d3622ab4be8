#pragma once
#include <memory>
#include <vector>

#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {

class Engine;

/// Steps every tween once per frame in the engine's AfterRoutines phase, on Time's scaled seconds
/// (unscaled for tweens that ask): time scale 0 freezes them. Tweens made during a step are first
/// stepped in the next frame; killing during a step is safe. One manager is current at a time.
class TweenManager {
 public:
  /// Hooks into the engine's frame for as long as the manager lives.
  explicit TweenManager(Engine& engine);
  /// A manager stepped only by hand (Update), for tools.
  TweenManager();
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  /// The current manager, or null.
  static TweenManager* Current();

  /// The ease new tweens get.
  Ease default_ease = Ease::OutQuad;

  /// Takes a new tween into the manager; returns it for chaining.
  template <class T>
  T& Add(std::shared_ptr<T> tween) {
    T& ref = *tween;
    tweens_.push_back(std::move(tween));
    return ref;
  }
  /// Steps every tween by scaled dt or unscaled_dt seconds.
  void Update(float dt, float unscaled_dt);
  /// Ends the tweens of a target (an object, or a component, whose scene object also matches);
  /// with complete they jump to their end and run OnComplete. Returns how many.
  int Kill(const Object* target, bool complete = false);
  /// Ends every tween.
  void KillAll(bool complete = false);
  /// True when a running tween has this target.
  bool IsTweening(const Object* target) const;
  /// Tweens not yet ended (sequences count once).
  size_t active_count() const;

 private:
  std::vector<std::shared_ptr<Tween>> tweens_;
  Engine* engine_ = nullptr;
  int hook_ = 0;
};

}  // namespace engine
