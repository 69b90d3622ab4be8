/*
 * Turns elapsed time into eased progress for single tweens and into child times for sequences.
 * Advance adds the frame's time and calls Goto, which handles the delay, the start, loops and
 * completion, then hands progress to Apply. Sequence has its own Goto, which places its children
 * through Segment, so their time comes from the sequence and can also run backwards. User
 * callbacks pass through Fire, which logs a std::exception instead of letting it break the update.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ServiceTable.h"
#include "engine/core/Clock.h"
#include "engine/tween/TweenManager.h"

namespace engine {

namespace {
// Durations are floats: an end within this many seconds counts as reached.
constexpr float kTimeTolerance = 1e-5f;
}  // namespace

// ---- Tween

Tween::Tween() : ease_(TweenManager::Current() ? TweenManager::Current()->default_ease : Ease::OutQuad) {}
Tween::~Tween() = default;

Tween& Tween::SetDelay(float seconds) {
  delay_ = std::max(seconds, 0.0f);
  return *this;
}
Tween& Tween::SetEase(Ease ease) {
  ease_ = ease;
  return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
  // Any negative count becomes -1, endless; 0 becomes a single run.
  loops_ = loops < 0 ? -1 : std::max(loops, 1);
  loop_type_ = type;
  return *this;
}
Tween& Tween::SetUnscaled(bool unscaled) {
  unscaled_ = unscaled;
  return *this;
}
Tween& Tween::From() { return *this; }
Tween& Tween::SetRelative() { return *this; }
Tween& Tween::SetTarget(Object* target) {
  has_target_ = target != nullptr;
  target_ = target;
  target_object_ = {};
  // Remembers the component's object as well, so HasTarget matches either of them.
  if (auto* c = dynamic_cast<Component*>(target)) target_object_ = c->game_object()->id();
  return *this;
}
Tween& Tween::OnStart(std::function<void()> f) {
  on_start_ = std::move(f);
  return *this;
}
Tween& Tween::OnUpdate(std::function<void()> f) {
  on_update_ = std::move(f);
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> f) {
  on_complete_ = std::move(f);
  return *this;
}

// The delay counts once, not per loop: a delay of 0.5 and 3 loops of 2 s give 6.5. An endless
// tween counts as one loop.
float Tween::total_duration() const { return delay_ + duration() * static_cast<float>(std::max(loops_, 1)); }

bool Tween::active() const { return !killed_ && !completed_ && (!has_target_ || target_.Get()); }

bool Tween::HasTarget(const Object* target) const {
  if (!has_target_ || !target) return false;
  return target->id() == target_.id() || (target_object_.generation != 0 && target->id() == target_object_);
}

void Tween::Fire(const std::function<void()>& f, const char* what) {
  if (!f) return;
  try {
    f();
  } catch (const std::exception& e) {
    Log::Error(std::string("tween ") + what + " raised: " + e.what());
  }
}

void Tween::ApplyProgress(float t, int loop) {
  // Mirrored before easing, so the way back retraces the same curve: 0.25 into an odd loop is
  // eased as 0.75.
  if (loop_type_ == LoopType::Yoyo && loop % 2 == 1) t = 1.0f - t;
  Apply(Evaluate(ease_, t));
}

// Takes e as time since the tween began, delay included. Moving back before the delay restores the
// start value and clears completion, so the tween can finish again.
void Tween::Goto(float e, bool backward) {
  if (e < delay_) {
    if (started_ && backward) ApplyProgress(0.0f, 0);
    completed_ = complete_fired_ = false;
    return;
  }
  const float d = duration();
  // A tween without length ends at once even when endless, which also keeps the divisions by d
  // below from dividing by zero.
  const bool ends = loops_ > 0 || d <= 0;
  const float total = d * static_cast<float>(std::max(loops_, 1));
  if (backward && ends && e - delay_ >= total - kTimeTolerance && started_) return;  // passed already, and stays so
  if (!started_) {
    started_ = true;
    // Runs once, when the delay is over and not at creation; started_ stays set through rewinds,
    // so they do not capture again.
    Capture();
    Fire(on_start_, "OnStart");
  }
  const float p = e - delay_;
  if (ends && (d <= 0 || p >= total - kTimeTolerance)) {
    // The last loop's index decides where a yoyo rests: after 2 loops the index is 1, so it ends
    // back at its start value.
    ApplyProgress(1.0f, d <= 0 ? 0 : loops_ - 1);
    Fire(on_update_, "OnUpdate");
    completed_ = true;
    if (!complete_fired_) {
      complete_fired_ = true;
      Fire(on_complete_, "OnComplete");
    }
    return;
  }
  completed_ = complete_fired_ = false;
  // With d = 2 and p = 5 this is loop 2, half way through.
  const int loop = static_cast<int>(std::floor(p / d));
  ApplyProgress((p - static_cast<float>(loop) * d) / d, loop);
  Fire(on_update_, "OnUpdate");
}

// Returns true once the tween is over, including when a callback killed it during this step.
bool Tween::Advance(float dt) {
  if (killed_) return true;
  if (has_target_ && !target_.Get()) {
    killed_ = true;  // its target is gone: end silently
    return true;
  }
  elapsed_ += dt;
  Goto(static_cast<float>(elapsed_));
  return killed_ || completed_;
}

void Tween::Complete() {
  if (killed_ || completed_) return;
  if (loops_ < 0) {
    // Endless: the end of the loop it is in.
    const float d = duration();
    const float loop = d > 0 ? std::floor(std::max(static_cast<float>(elapsed_) - delay_, 0.0f) / d) : 0.0f;
    const float loop_end = delay_ + d * (loop + 1.0f);
    // Stops just short of the loop's end, since the exact end would count as the start of the next
    // loop. With d = 2 and 5 s elapsed, that end is 6.
    Goto(std::nextafter(loop_end, 0.0f));
    if (auto* self = dynamic_cast<Sequence*>(this); !self) ApplyProgress(1.0f, static_cast<int>(loop));
  } else {
    Goto(total_duration());
  }
  // Goto leaves an endless tween with a length uncompleted, so completion is set here;
  // complete_fired_ keeps OnComplete from running twice.
  completed_ = true;
  if (!complete_fired_) {
    complete_fired_ = true;
    Fire(on_complete_, "OnComplete");
  }
}

void Tween::Kill(bool complete) {
  if (killed_) return;
  // Must come before killed_ is set, because Complete does nothing on a killed tween.
  if (complete) Complete();
  killed_ = true;
}

// ---- Sequence

void Sequence::Add(float at, Tween& t) {
  // The sequence shares ownership, so the child lives as long as its item does.
  std::shared_ptr<Tween> owned = t.shared_from_this();
  t.nested_ = true;
  if (t.loops_ < 0) t.loops_ = 1;  // an endless tween would never let the sequence end
  // Keeps items sorted by start; those with equal starts stay in the order they were added.
  auto pos = std::upper_bound(items_.begin(), items_.end(), at, [](float a, const Item& i) { return a < i.at; });
  items_.insert(pos, Item{at, owned, {}});
  // The child's length is read now, so set its delay and loops before adding it.
  duration_ = std::max(duration_, at + t.total_duration());
}

Sequence& Sequence::Append(Tween& t) {
  // Join starts at this time. Intervals, callbacks and Insert do not move it, so a Join after
  // AppendInterval still runs beside the last appended tween.
  last_start_ = duration_;
  Add(duration_, t);
  return *this;
}
Sequence& Sequence::Join(Tween& t) {
  Add(last_start_, t);
  return *this;
}
Sequence& Sequence::Insert(float at, Tween& t) {
  Add(std::max(at, 0.0f), t);
  return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
  duration_ += std::max(seconds, 0.0f);
  return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> f) { return InsertCallback(duration_, std::move(f)); }
Sequence& Sequence::InsertCallback(float at, std::function<void()> f) {
  auto pos = std::upper_bound(items_.begin(), items_.end(), at, [](float a, const Item& i) { return a < i.at; });
  items_.insert(pos, Item{at, nullptr, std::move(f)});
  duration_ = std::max(duration_, at);
  return *this;
}

void Sequence::Segment(float from, float to) {
  if (to >= from) {
    // Finished tweens write their end value again on each pass, so start order matters: a later
    // tween on the same property must write last.
    for (size_t i = 0; i < items_.size(); ++i) {
      const Item& it = items_[i];
      if (it.tween) {
        // A child that has not begun gets a negative time, which its Goto ignores.
        if (!it.tween->killed_ && !(it.tween->has_target_ && !it.tween->target_.Get())) it.tween->Goto(to - it.at, false);
      } else if (from + kTimeTolerance < it.at && it.at <= to + kTimeTolerance) {
        Fire(it.call, "callback");
      }
    }
  } else {
    // Goes in reverse so that the earliest tween of a property writes last and its start value
    // remains. Callbacks do not run on the way back.
    for (size_t i = items_.size(); i-- > 0;) {
      const Item& it = items_[i];
      if (it.tween && !it.tween->killed_ && !(it.tween->has_target_ && !it.tween->target_.Get()))
        it.tween->Goto(to - it.at, true);
    }
  }
}

void Sequence::Goto(float e, bool backward) {
  (void)backward;
  if (e < delay()) return;
  if (!started_) {
    started_ = true;
    // Lies before 0 so that a callback placed at 0 falls inside the first segment.
    position_ = -1.0f;
    loop_ = 0;
    Fire(on_start_, "OnStart");
  }
  const float d = duration_;
  const bool yoyo = loop_type_ == LoopType::Yoyo;
  const float p = e - delay();
  const bool done = d <= 0 || (loops_ > 0 && p >= d * static_cast<float>(loops_) - kTimeTolerance);
  // At the very end the last loop is kept: 3 loops of 2 s at p = 6 give loop 2 at local time 2,
  // not loop 3 at 0.
  const int loop = d <= 0 ? 0 : done ? loops_ - 1 : static_cast<int>(std::floor(p / d));
  const float local = done ? d : p - static_cast<float>(loop) * d;
  // Plays each loop that a long frame skipped to its end, so the callbacks in it still run.
  while (loop_ < loop) {
    const bool reversed = yoyo && loop_ % 2 == 1;
    Segment(position_, reversed ? 0.0f : d);
    ++loop_;
    if (yoyo) {
      position_ = reversed ? 0.0f : d;
    } else {
      Segment(d, 0.0f);  // rewind, so the next loop starts from the start values
      position_ = -1.0f;
    }
  }
  // Odd yoyo loops run backwards: with d = 2, local time 0.5 is position 1.5.
  const float target = yoyo && loop % 2 == 1 ? d - local : local;
  Segment(position_, target);
  position_ = target;
  Fire(on_update_, "OnUpdate");
  if (done) {
    completed_ = true;
    if (!complete_fired_) {
      complete_fired_ = true;
      Fire(on_complete_, "OnComplete");
    }
  }
}

}  // namespace engine
