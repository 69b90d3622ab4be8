#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace engine {

/// How a looping tween repeats: from the start each time, or back and forth.
enum class LoopType { Restart = 0, Yoyo = 1 };

/// A change over time, stepped by the TweenManager on scaled time (or unscaled if asked). Settings
/// chain: `Tweens::Fade(img, 0, 0.3f).SetDelay(1).OnComplete(f)`. Start values are read when the
/// tween really starts (after its delay). A tween whose target is destroyed ends silently.
/// A reference from a factory stays valid until the tween ends; keep handle() to refer to it later.
class Tween : public std::enable_shared_from_this<Tween> {
 public:
  Tween();
  virtual ~Tween();
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  /// Waits this long before starting, seconds.
  Tween& SetDelay(float seconds);
  Tween& SetEase(Ease ease);
  /// Plays loops times (-1 for ever) the given way.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  /// Steps on unscaled time (goes on while the time scale is 0).
  Tween& SetUnscaled(bool unscaled = true);
  /// Value tweens: the given value becomes the start and the value found at start the end.
  virtual Tween& From();
  /// Value tweens: the end is an offset from the start value.
  virtual Tween& SetRelative();
  /// The object this tween changes; Kill(target) finds it, and the tween ends silently once it is gone.
  Tween& SetTarget(Object* target);
  /// Runs once when the tween starts (after its delay).
  Tween& OnStart(std::function<void()> f);
  /// Runs after every step that applied a value.
  Tween& OnUpdate(std::function<void()> f);
  /// Runs once when the last loop ends (not when killed without completing).
  Tween& OnComplete(std::function<void()> f);

  /// Stops the tween; with complete it first jumps to its end and runs OnComplete.
  void Kill(bool complete = false);
  /// Jumps to the end (the end of the current loop for endless loops) and runs OnComplete.
  void Complete();

  /// One loop, seconds (without the delay).
  virtual float duration() const { return duration_; }
  float delay() const { return delay_; }
  int loops() const { return loops_; }
  /// Delay plus every loop, seconds (one loop for endless ones).
  float total_duration() const;
  /// Seconds since it was created (delay included).
  float elapsed() const { return static_cast<float>(elapsed_); }
  bool started() const { return started_; }
  bool completed() const { return completed_; }
  /// Not killed, not completed and its target (if any) still there.
  bool active() const;
  bool unscaled() const { return unscaled_; }
  /// A weak reference that outlives the tween.
  std::weak_ptr<Tween> handle() { return weak_from_this(); }
  /// True when target is this tween's target or the scene object of its target component.
  bool HasTarget(const Object* target) const;

  /// Places the tween at elapsed seconds (delay included). backward tells a sequence's pass
  /// direction: going forward a tween not yet reached stays untouched, going backward a tween
  /// already passed stays untouched. Runs OnStart and OnComplete as they are reached.
  virtual void Goto(float elapsed, bool backward = false);
  /// Moves on by dt seconds; true when the tween has ended (completed, killed or lost its target).
  bool Advance(float dt);

 protected:
  /// Reads the start values.
  virtual void Capture() {}
  /// Writes the value at eased progress k (0..1; beyond with overshooting eases).
  virtual void Apply(float k) { (void)k; }
  void Fire(const std::function<void()>& f, const char* what);
  float duration_ = 0;
  Ease ease_;

 private:
  friend class Sequence;
  friend class TweenManager;
  void ApplyProgress(float t, int loop);
  float delay_ = 0;
  int loops_ = 1;
  LoopType loop_type_ = LoopType::Restart;
  bool unscaled_ = false;
  bool started_ = false, completed_ = false, complete_fired_ = false, killed_ = false, nested_ = false;
  bool has_target_ = false;
  Handle<Object> target_;
  ObjectId target_object_;  // the scene object of a target component
  double elapsed_ = 0;  // summed in double so that 60 frames of 1/60 s make one second
  std::function<void()> on_start_, on_update_, on_complete_;
};

/// Tweens played one after another (Append), together (Join), at set times (Insert), with pauses
/// (AppendInterval) and calls (AppendCallback). The sequence owns what it holds; its own ease is
/// ignored (time runs linearly through it) and it loops like any tween.
class Sequence final : public Tween {
 public:
  /// Adds a tween after everything so far.
  Sequence& Append(Tween& t);
  /// Adds a tween starting with the last appended one.
  Sequence& Join(Tween& t);
  /// Adds a tween at a time from the sequence's start, seconds.
  Sequence& Insert(float at, Tween& t);
  /// Adds a pause, seconds.
  Sequence& AppendInterval(float seconds);
  /// Adds a call after everything so far.
  Sequence& AppendCallback(std::function<void()> f);
  /// Adds a call at a time from the sequence's start, seconds.
  Sequence& InsertCallback(float at, std::function<void()> f);

  void Goto(float elapsed, bool backward = false) override;

 private:
  struct Item {
    float at;
    std::shared_ptr<Tween> tween;  // null for a call
    std::function<void()> call;
  };
  void Add(float at, Tween& t);
  void Segment(float from, float to);
  std::vector<Item> items_;
  float last_start_ = 0;
  float position_ = -1;  // sequence-local time last reached; -1 before the start
  int loop_ = 0;
};

}  // namespace engine
