#pragma once
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/tween/Ease.h"

namespace engine {

class GameObject;
class RectTransform;

/// Flies copies of an item (coins, stars) from one screen element to another, as a reward is
/// collected. Copies are clones of item_template made under this object and kept for reuse: idle
/// ones are inactive. Each item bursts out around the source, then flies to the target; times in seconds.
class FlyEffect final : public Component {
 public:
  std::string_view TypeName() const override { return "FlyEffect"; }

  /// The object copied for each item (usually an inactive Image under this object).
  Handle<GameObject> item_template;
  /// How far items scatter around the source before flying, pixels.
  float scatter_radius = 120.0f;
  float scatter_time = 0.25f;
  float fly_time = 0.6f;
  /// Time between one item's flight and the next.
  float stagger = 0.05f;
  Ease fly_ease = Ease::InQuad;

  /// Flies count items from the centre of from to the centre of to. on_arrive runs as each item
  /// lands (its index, 0 first), on_done after the last. Raises std::invalid_argument when the template is unset.
  void Play(RectTransform* from, RectTransform* to, int count, std::function<void(int)> on_arrive = {},
            std::function<void()> on_done = {});
  /// Items flying now.
  int flying() const { return flying_; }
  /// Copies made so far (flying and idle).
  size_t pool_size() const { return pool_.size(); }

 protected:
  ParentFieldsReflected ReflectFields(FieldVisitor& v) override;

 private:
  GameObject* Take();
  std::vector<Handle<GameObject>> pool_;
  int flying_ = 0;
};

}  // namespace engine
