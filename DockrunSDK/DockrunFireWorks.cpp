/*
 * Plays one randomly chosen particle burst per interval once ShowSpriks has set the flag, and
 * stops when the component is disabled. Awake makes sure there is something to choose from,
 * building child objects from the table below when the content supplies no effects. Update then
 * gathers frame time and starts a burst each time a full interval has passed.
 */
#include "DockrunSDK/DockrunFireWorks.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/Clock.h"
#include "engine/core/Random.h"

namespace {
// The built-in bursts: metres above and beside the object, and their colours.
struct DefaultBurst {
  engine::Vector3 offset;
  engine::Color color;
};
constexpr DefaultBurst kDefaultBursts[] = {
    {{-2.5f, 5.0f, 0.0f}, {1.0f, 0.78f, 0.2f, 1}},
    {{0.0f, 6.0f, 1.0f}, {1.0f, 0.3f, 0.25f, 1}},
    {{2.5f, 5.5f, -0.5f}, {0.3f, 0.85f, 1.0f, 1}},
    {{0.5f, 4.5f, -2.0f}, {0.55f, 1.0f, 0.4f, 1}},
};
}  // namespace

// Only an empty list brings in the built-in bursts; a list whose handles are all empty still
// counts as set.
void DockrunFireWorks::Awake() {
  if (spriks_vfx.empty()) MakeDefaultBursts();
}

void DockrunFireWorks::MakeDefaultBursts() {
  int index = 0;
  for (const DefaultBurst& b : kDefaultBursts) {
    engine::GameObject* spark = engine::CreateGameObject("spark_" + std::to_string(index++), transform());
    spark->transform()->SetLocalPosition(b.offset);
    auto* p = spark->AddComponent<engine::ParticleSystem>();
    p->looping = false;
    p->play_on_awake = false;
    p->duration = 1.0f;
    p->rate_over_time = 0;
    // With a continuous rate of 0, the 48 particles released at time 0 are the whole effect, so
    // each Play gives a single pop.
    p->bursts = {engine::ParticleBurst{0.0f, 48}};
    p->shape = engine::ParticleShape::Sphere;
    p->shape_radius = 0.2f;
    p->start_speed = 6.0f;
    p->start_lifetime = 1.1f;
    p->start_size = 0.22f;
    p->end_size_factor = 0.3f;
    p->gravity_modifier = 0.6f;
    p->start_color = b.color;
    // Same colour with alpha 0, so particles fade out without shifting hue.
    p->end_color = {b.color.r, b.color.g, b.color.b, 0};
    p->material.color = b.color;
    p->material.unlit = true;
    // The object stays inactive until Update picks it and switches it on just before Play.
    spark->SetActive(false);
    spriks_vfx.emplace_back(p);
  }
}

void DockrunFireWorks::ShowSpriks() { is_show_spriks = true; }

void DockrunFireWorks::Update() {
  if (!is_show_spriks) return;
  time_index += engine::Time::delta_time();
  if (time_index < interval_time) return;
  // Subtracting keeps the remainder: with a 0.2 s interval, a 0.25 s frame leaves 0.05 s towards
  // the next burst. At most one burst starts per frame, so after a long frame the backlog is
  // worked off one burst per frame.
  time_index -= interval_time;
  if (spriks_vfx.empty()) return;
  engine::Random* random = engine::Random::Current();
  const int pick = random ? random->Range(0, static_cast<int>(spriks_vfx.size())) : 0;
  // An empty handle makes this turn pass without a burst; its interval is already spent.
  if (engine::ParticleSystem* p = spriks_vfx[static_cast<size_t>(pick)].Get()) {
    p->game_object()->SetActive(true);
    p->Play();
  }
}

// time_index keeps its remainder, and ShowSpriks must be called again after the component is
// re-enabled.
void DockrunFireWorks::OnDisable() { is_show_spriks = false; }

engine::ParentFieldsReflected DockrunFireWorks::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, spriks_vfx);
  DOCKRUN_FIELD(v, interval_time);
  return parents;
}
