#pragma once
#include <memory>
#include <vector>

#include "engine/core/FrameHooks.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {

class Clock;

/// Steps every tween once per frame in the engine's AfterRoutines phase, on Time's scaled seconds
/// (unscaled for tweens that ask): time scale 0 freezes them. Tweens made during a step are first
/// stepped in the next frame; killing during a step is safe. The engine has one; the tween calls
/// (Tweens::...) add to the current engine's.
class TweenManager {
 public:
  /// Steps on clock's seconds in the AfterRoutines phase at HookOrder::kTweens while it lives.
  TweenManager(FrameHooks& hooks, const Clock& clock);
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  /// The current engine's manager, or null.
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
  HookToken hook_;
};

}  // namespace engine
