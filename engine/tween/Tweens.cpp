/*
 * Builds tweens, hands them to the current TweenManager and returns a reference for chaining. A
 * property tween is reduced to a getter and a setter: Capture reads the getter when the tween
 * starts, and Apply passes the setter a value worked out from the eased progress. Counter and
 * typewriter tweens know their whole range when they are made, so they have no start value to read
 * and write their text through a handle. A delayed call is a tween without length whose work is
 * its OnComplete callback.
 */
#include "engine/tween/Tweens.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

namespace {

TweenManager& Manager() {
  TweenManager* m = TweenManager::Current();
  if (!m) throw std::logic_error("a tween was made with no TweenManager running");
  return *m;
}

float Mix(float a, float b, float k) { return a + (b - a) * k; }
Vector2 Mix(Vector2 a, Vector2 b, float k) { return a + (b - a) * k; }
Vector3 Mix(const Vector3& a, const Vector3& b, float k) { return a + (b - a) * k; }
Color Mix(const Color& a, const Color& b, float k) {
  return {Mix(a.r, b.r, k), Mix(a.g, b.g, k), Mix(a.b, b.b, k), Mix(a.a, b.a, k)};
}

// Blends from start_ to end_, both settled in Capture. With a given value of 2 and a property
// standing at 5, a plain tween runs 5 to 2, a relative one 5 to 7, From 2 to 5, and From with
// SetRelative 7 to 5.
template <class T>
class ValueTween final : public Tween {
 public:
  ValueTween(std::function<T()> get, std::function<void(T)> set, T end, float duration)
      : get_(std::move(get)), set_(std::move(set)), end_(end) {
    duration_ = duration;
  }
  // Only sets a flag, as SetRelative does; Capture reads both, so they can be chained in either
  // order but must come before the tween starts.
  Tween& From() override {
    from_ = true;
    return *this;
  }
  Tween& SetRelative() override {
    relative_ = true;
    return *this;
  }

 protected:
  void Capture() override {
    const T now = get_();
    if (from_) {
      // The given value is where it starts; where it stands now is where it goes.
      start_ = relative_ ? now + end_ : end_;
      // end_ held the given value until here, so start_ has to be worked out first. Capture is
      // meant to run once: a second run would take this result for the given value.
      end_ = now;
      // Puts the property at its start at once, without waiting for the first Apply.
      set_(start_);
    } else {
      start_ = now;
      if (relative_) end_ = now + end_;
    }
  }
  void Apply(float k) override { set_(Mix(start_, end_, k)); }

 private:
  std::function<T()> get_;
  std::function<void(T)> set_;
  T start_{}, end_;
  bool from_ = false, relative_ = false;
};

// Swings around the value found in Capture, which counts as the rest position. Each Apply works
// from that stored value and not from the current one, so steps don't add up and the result
// depends on k alone.
template <class T>
class PunchTween final : public Tween {
 public:
  // At least one half-swing is kept, since with vibrato 0 the sine would be 0 for every k and
  // nothing would move.
  PunchTween(std::function<T()> get, std::function<void(T)> set, T punch, float duration, int vibrato, float elasticity)
      : get_(std::move(get)), set_(std::move(set)), punch_(punch), vibrato_(std::max(vibrato, 1)),
        elasticity_(Mathf::Clamp01(elasticity)) {
    duration_ = duration;
    ease_ = Ease::Linear;  // the swing is the shape; an ease would bunch it up
  }

 protected:
  void Capture() override { start_ = get_(); }
  void Apply(float k) override {
    // The sine makes vibrato half-swings as k goes from 0 to 1. With vibrato 10, k = 0.05 is the
    // first peak, at 0.95 of punch, and k = 0.15 the first swing back, at -0.85 of punch times
    // elasticity.
    float s = std::sin(Mathf::PI * static_cast<float>(vibrato_) * k);
    if (s < 0) s *= elasticity_;
    // The factor 1 - k shrinks the swing and is exactly 0 at k = 1, so the property ends on start_
    // whatever rounding the sine leaves.
    set_(start_ + punch_ * (s * (1.0f - k)));
  }

 private:
  std::function<T()> get_;
  std::function<void(T)> set_;
  T start_{}, punch_;
  int vibrato_;
  float elasticity_;
};

class CounterTween final : public Tween {
 public:
  CounterTween(Text* text, int64_t from, int64_t to, float duration) : text_(text), from_(from), to_(to) {
    duration_ = duration;
  }

 protected:
  // Works in double, which holds whole numbers exactly up to 2^53, where float stops at 2^24.
  // Halves round away from zero: from 0 to 5, k = 0.5 gives 2.5 and shows 3.
  void Apply(float k) override {
    if (Text* t = text_.Get())
      t->text = FormatThousands(static_cast<int64_t>(std::llround(static_cast<double>(from_) +
                                                                  static_cast<double>(to_ - from_) * k)));
  }

 private:
  Handle<Text> text_;
  int64_t from_, to_;
};

class TypewriterTween final : public Tween {
 public:
  TypewriterTween(Text* text, std::string full, float duration) : text_(text), full_(std::move(full)) {
    duration_ = duration;
    ease_ = Ease::Linear;
    // Counted once in code points, the unit Apply cuts by, so a multi-byte character is never
    // split.
    length_ = Utf8Length(full_);
  }

 protected:
  // The clamp keeps an overshooting ease from making the count negative before the cast to size_t.
  // The small addition stops rounding from holding a character back: with 10 characters and k =
  // 0.299995, 2.99995 becomes 3.00005 and three are shown.
  void Apply(float k) override {
    if (Text* t = text_.Get())
      t->text = Utf8Prefix(full_, static_cast<size_t>(std::floor(Mathf::Clamp01(k) * static_cast<float>(length_) + 1e-4f)));
  }

 private:
  Handle<Text> text_;
  std::string full_;
  size_t length_;
};

// Has no duration and applies no value; the call rides on OnComplete, so killing the tween without
// completing it drops the call.
class CallTween final : public Tween {
 public:
  explicit CallTween(std::function<void()> f) { OnComplete(std::move(f)); }
};

template <class T>
Tween& MakeValue(std::function<T()> get, std::function<void(T)> set, T end, float duration, Object* target) {
  // The manager shares ownership from here on, which keeps the returned reference valid after this
  // function ends.
  Tween& t = Manager().Add(std::make_shared<ValueTween<T>>(std::move(get), std::move(set), end, duration));
  return t.SetTarget(target);
}

}  // namespace

std::string FormatThousands(int64_t value) {
  const bool negative = value < 0;
  std::string digits = std::to_string(value);
  // Dropping the sign from the text, instead of negating the number, also works for the lowest
  // int64_t, which has no positive counterpart.
  if (negative) digits.erase(0, 1);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever a multiple of three digits is left: 1234567 gets one before index 1
    // (six left) and index 4 (three left), giving 1,234,567.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return negative ? "-" + out : out;
}

Tween& Tweens::To(std::function<float()> get, std::function<void(float)> set, float end, float duration, Object* target) {
  return MakeValue<float>(std::move(get), std::move(set), end, duration, target);
}
Tween& Tweens::To(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 end, float duration,
                  Object* target) {
  return MakeValue<Vector2>(std::move(get), std::move(set), end, duration, target);
}
Tween& Tweens::To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end, float duration,
                  Object* target) {
  return MakeValue<Vector3>(std::move(get), std::move(set), end, duration, target);
}
Tween& Tweens::To(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration, Object* target) {
  return MakeValue<Color>(std::move(get), std::move(set), end, duration, target);
}

// Setters go through handles, so a target destroyed mid-step is never touched.
Tween& Tweens::Move(Transform* t, Vector3 end, float duration) {
  Handle<Transform> h(t);
  return To([h] { return h->position(); }, [h](Vector3 v) { if (h) h->SetPosition(v); }, end, duration, t);
}
Tween& Tweens::LocalMove(Transform* t, Vector3 end, float duration) {
  Handle<Transform> h(t);
  return To([h] { return h->local_position(); }, [h](Vector3 v) { if (h) h->SetLocalPosition(v); }, end, duration, t);
}
Tween& Tweens::Scale(Transform* t, Vector3 end, float duration) {
  Handle<Transform> h(t);
  return To([h] { return h->local_scale(); }, [h](Vector3 v) { if (h) h->SetLocalScale(v); }, end, duration, t);
}
Tween& Tweens::Scale(Transform* t, float end, float duration) { return Scale(t, Vector3{end, end, end}, duration); }
// Blends each angle as a plain number and doesn't look for the shorter way round: 350 to 10 turns
// back through 180.
Tween& Tweens::LocalRotate(Transform* t, Vector3 end_deg, float duration) {
  Handle<Transform> h(t);
  return To([h] { return h->local_euler_angles(); }, [h](Vector3 v) { if (h) h->SetLocalEulerAngles(v); }, end_deg,
            duration, t);
}
Tween& Tweens::AnchorPos(RectTransform* rt, Vector2 end, float duration) {
  Handle<RectTransform> h(rt);
  return To([h] { return h->anchored_position(); }, [h](Vector2 v) { if (h) h->SetAnchoredPosition(v); }, end, duration,
            rt);
}
Tween& Tweens::Fade(Graphic* g, float end, float duration) {
  Handle<Graphic> h(g);
  return To([h] { return h->color.a; }, [h](float a) { if (h) h->color.a = a; }, end, duration, g);
}
Tween& Tweens::Fade(CanvasGroup* g, float end, float duration) {
  Handle<CanvasGroup> h(g);
  return To([h] { return h->alpha; }, [h](float a) { if (h) h->alpha = a; }, end, duration, g);
}
// Writes all four channels, alpha included, so it competes with a Fade running on the same
// graphic.
Tween& Tweens::ColorTo(Graphic* g, Color end, float duration) {
  Handle<Graphic> h(g);
  return To([h] { return h->color; }, [h](Color c) { if (h) h->color = c; }, end, duration, g);
}
Tween& Tweens::Fill(Image* image, float end, float duration) {
  Handle<Image> h(image);
  return To([h] { return h->fill_amount; }, [h](float f) { if (h) h->fill_amount = f; }, end, duration, image);
}

Tween& Tweens::PunchScale(Transform* t, Vector3 punch, float duration, int vibrato, float elasticity) {
  Handle<Transform> h(t);
  auto p = std::make_shared<PunchTween<Vector3>>([h] { return h->local_scale(); },
                                                 [h](Vector3 v) { if (h) h->SetLocalScale(v); }, punch, duration,
                                                 vibrato, elasticity);
  return Manager().Add(std::move(p)).SetTarget(t);
}
Tween& Tweens::PunchPosition(Transform* t, Vector3 punch, float duration, int vibrato, float elasticity) {
  Handle<Transform> h(t);
  auto p = std::make_shared<PunchTween<Vector3>>([h] { return h->local_position(); },
                                                 [h](Vector3 v) { if (h) h->SetLocalPosition(v); }, punch, duration,
                                                 vibrato, elasticity);
  return Manager().Add(std::move(p)).SetTarget(t);
}
Tween& Tweens::PunchAnchorPos(RectTransform* rt, Vector2 punch, float duration, int vibrato, float elasticity) {
  Handle<RectTransform> h(rt);
  auto p = std::make_shared<PunchTween<Vector2>>([h] { return h->anchored_position(); },
                                                 [h](Vector2 v) { if (h) h->SetAnchoredPosition(v); }, punch, duration,
                                                 vibrato, elasticity);
  return Manager().Add(std::move(p)).SetTarget(rt);
}
Tween& Tweens::Counter(Text* text, int64_t from, int64_t to, float duration) {
  return Manager().Add(std::make_shared<CounterTween>(text, from, to, duration)).SetTarget(text);
}
Tween& Tweens::Typewriter(Text* text, std::string full, float duration) {
  return Manager().Add(std::make_shared<TypewriterTween>(text, std::move(full), duration)).SetTarget(text);
}
Sequence& Tweens::MakeSequence() {
  Sequence& s = Manager().Add(std::make_shared<Sequence>());
  // Replaces the ease set at construction, since time runs linearly through a sequence.
  s.SetEase(Ease::Linear);
  return s;
}
// The whole wait is the tween's delay. No target is set, so the call isn't tied to the life of an
// object.
Tween& Tweens::DelayedCall(float delay, std::function<void()> f) {
  return Manager().Add(std::make_shared<CallTween>(std::move(f))).SetDelay(delay);
}

}  // namespace engine
