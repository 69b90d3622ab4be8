/*
 * Fills a lot with moving markers. Each marker's routine picks targets and waits, while Update
 * moves it and FixedUpdate turns it; they meet in target_, and the routine sees the arrival by
 * distance.
 */
#include "app/WarmupScene.h"

#include <string>

#include "engine/core/World.h"
#include "engine/time/Clock.h"
#include "engine/time/Random.h"

namespace {
using namespace engine;

/// Drives towards a target at a steady speed; picks a new target after a random pause.
class Wanderer final : public Component {
 public:
  std::string_view TypeName() const override { return "Wanderer"; }
  float speed = 2.0f;  // metres per second

 protected:
  void Start() override { StartRoutine(Roam()); }
  void Update() override {
    transform()->SetPosition(Vector3::MoveTowards(transform()->position(), target_, speed * Time::delta_time()));
  }
  void FixedUpdate() override {
    const Vector3 to = target_ - transform()->position();
    // At the target no direction is left to look along, so within 1 mm (1e-6 is its square) the
    // last heading stays.
    if (to.SqrMagnitude() > 1e-6f) transform()->SetRotation(Quaternion::LookRotation(to));
  }

 private:
  Routine Roam() {
    // A current Random must exist when the routine first runs and outlive it: the reference is
    // kept across the waits.
    Random& rng = *Random::Current();
    for (;;) {
      target_ = {rng.Range(-20.0f, 20.0f), 0.0f, rng.Range(-20.0f, 20.0f)};
      co_await WaitUntil([this] { return Vector3::Distance(transform()->position(), target_) < 0.01f; });
      co_await WaitSeconds(rng.Range(0.2f, 1.5f));
    }
  }
  Vector3 target_;
};
}  // namespace

void BuildWarmupScene(World& world, int marker_count) {
  GameObject* lot = world.CreateGameObject("warmup_lot");
  for (int i = 0; i < marker_count; ++i) {
    GameObject* marker = world.CreateGameObject("marker_" + std::to_string(i), lot->transform());
    // Speeds cycle through 1 to 4 m/s: marker 5 gets 1 + 5 % 4 = 2.
    marker->AddComponent<Wanderer>()->speed = 1.0f + static_cast<float>(i % 4);
  }
}
