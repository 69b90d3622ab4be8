/*
 * Holds the tweens in one list and steps it from a frame hook. Entries leave the list only in the
 * sweep that ends Update, so the other methods can still meet ended tweens there. Nested tweens
 * are skipped because their sequence owns them.
 */
#include "engine/tween/TweenManager.h"

#include "engine/core/ServiceTable.h"
#include "engine/core/Clock.h"
#include "engine/tween/Tween.h"

namespace engine {

TweenManager::TweenManager(FrameHooks& hooks, const Clock& clock) {
  // The hook captures clock by reference, so clock must outlive it.
  hook_ = hooks.Add(FramePhase::AfterRoutines, HookOrder::kTweens, [this, &clock] {
    Update(static_cast<float>(clock.delta_time()), static_cast<float>(clock.unscaled_delta_time()));
  });
}

TweenManager::~TweenManager() = default;

TweenManager* TweenManager::Current() { return ServiceTable::FindCurrent<TweenManager>(); }

void TweenManager::Update(float dt, float unscaled_dt) {
  // Tweens added during the pass wait for the next one.
  const size_t n = tweens_.size();
  for (size_t i = 0; i < n; ++i) {
    // A callback run by Advance may add a tween and reallocate the vector; the index and this
    // owning copy stay valid.
    std::shared_ptr<Tween> t = tweens_[i];
    if (t->nested_ || t->killed_ || t->completed_) continue;
    t->Advance(t->unscaled_ ? unscaled_dt : dt);
  }
  std::erase_if(tweens_, [](const std::shared_ptr<Tween>& t) { return t->nested_ || t->killed_ || t->completed_; });
}

int TweenManager::Kill(const Object* target, bool complete) {
  int n = 0;
  // OnComplete may add tweens while this loops; they are not in the copy, so they survive the
  // call.
  const auto copy = tweens_;
  for (const auto& t : copy)
    if (!t->nested_ && !t->killed_ && !t->completed_ && t->HasTarget(target)) {
      t->Kill(complete);
      ++n;
    }
  return n;
}

void TweenManager::KillAll(bool complete) {
  const auto copy = tweens_;
  for (const auto& t : copy)
    if (!t->nested_) t->Kill(complete);
}

bool TweenManager::IsTweening(const Object* target) const {
  // active() also rules out a tween whose target is gone before the next sweep.
  for (const auto& t : tweens_)
    if (!t->nested_ && t->active() && t->HasTarget(target)) return true;
  return false;
}

size_t TweenManager::active_count() const {
  size_t n = 0;
  for (const auto& t : tweens_)
    if (!t->nested_ && t->active()) ++n;
  return n;
}

}  // namespace engine
