/*
 * Runs a reward flight: each item bursts to a random point around the source, waits its turn, then
 * flies to the target and goes idle. Play takes items from a pool that Take fills on demand, and
 * gives each a Sequence whose last callback starts a separate flight tween. The tweens outlive the
 * call, so their callbacks hold Handles and share one counter of items left.
 */
#include "engine/tween/FlyEffect.h"

#include <cmath>
#include <memory>
#include <stdexcept>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/scene/Clone.h"
#include "engine/core/Random.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ParentFieldsReflected FlyEffect::ReflectFields(FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, item_template);
  DOCKRUN_FIELD(v, scatter_radius);
  DOCKRUN_FIELD(v, scatter_time);
  DOCKRUN_FIELD(v, fly_time);
  DOCKRUN_FIELD(v, stagger);
  DOCKRUN_FIELD(v, fly_ease);
  return parents;
}

// Inactive means free, so no separate list of idle items is kept; destroyed copies are passed
// over.
GameObject* FlyEffect::Take() {
  for (const Handle<GameObject>& h : pool_)
    if (GameObject* g = h.Get(); g && !g->active_self()) return g;
  GameObject* copy = Clone(*item_template.Get(), transform());
  pool_.emplace_back(copy);
  return copy;
}

void FlyEffect::Play(RectTransform* from, RectTransform* to, int count, std::function<void(int)> on_arrive,
                     std::function<void()> on_done) {
  if (!item_template) throw std::invalid_argument("FlyEffect on '" + game_object()->Path() + "': item_template is unset");
  // With nothing to fly, on_done still runs, at once, so a caller waiting for it goes on.
  if (count <= 0 || !from || !to) {
    if (on_done) on_done();
    return;
  }
  auto left = std::make_shared<int>(count);
  Handle<RectTransform> target(to);
  const Vector2 start = from->WorldCenter();
  for (int i = 0; i < count; ++i) {
    GameObject* item = Take();
    Transform* t = item->transform();
    t->SetAsLastSibling();
    // Activating the item marks it as taken, so the next Take in this loop picks another.
    item->SetActive(true);
    t->SetPosition({start.x, start.y, t->position().z});
    float angle = 0, reach = 0;
    if (Random* r = game_object()->world()->services().Find<Random>()) {
      angle = r->Range(0.0f, 360.0f) * Mathf::Deg2Rad;
      // The square root spreads items evenly over the disc instead of crowding the centre: a draw
      // of 0.25 gives half the radius. Without a Random service the burst stays at the source.
      reach = scatter_radius * std::sqrt(r->Range(0.0f, 1.0f));
    }
    const Vector3 burst{start.x + std::cos(angle) * reach, start.y + std::sin(angle) * reach, t->position().z};
    ++flying_;
    Handle<GameObject> h(item);
    Handle<FlyEffect> self(this);
    Sequence& s = Tweens::MakeSequence();
    s.Append(Tweens::Move(t, burst, scatter_time).SetEase(Ease::OutQuad));
    // With the default times, item 3 waits 0.15 s after its 0.25 s burst, leaves at 0.4 s and
    // lands at about 1 s.
    s.AppendInterval(stagger * static_cast<float>(i));
    // The target may move while items fly, so the end is read when the flight starts.
    s.AppendCallback([h, target, this_fly = self, i, on_arrive, on_done, left, ease = fly_ease, time = fly_time] {
      GameObject* g = h.Get();
      RectTransform* dest = target.Get();
      if (!g) return;
      // If the target is gone the item stays where it is for the flight time, so its arrival is
      // still counted.
      const Vector2 end = dest ? dest->WorldCenter() : Vector2{g->transform()->position().x, g->transform()->position().y};
      Tweens::Move(g->transform(), {end.x, end.y, g->transform()->position().z}, time)
          .SetEase(ease)
          .OnComplete([h, this_fly, i, on_arrive, on_done, left] {
            // Freed before on_arrive runs, so a Play called from there can reuse it.
            if (GameObject* item = h.Get()) item->SetActive(false);
            if (FlyEffect* fx = this_fly.Get()) --fx->flying_;
            if (on_arrive) on_arrive(i);
            if (--*left == 0 && on_done) on_done();
          });
    });
    // Ties the sequence to the item, so it ends quietly if the item is destroyed.
    s.SetTarget(item);
  }
}

}  // namespace engine
