/*
 * Picks the one button to press on the current screen by looking panels and buttons up by name in
 * the live scenes, and presses nothing itself. Next deals with an open ad overlay first and looks
 * at nothing behind it; otherwise it walks a fixed list of panel and button pairs and returns the
 * first that ControlFinger would let through. Nothing is kept between calls, so an answer holds
 * only for the scene as it stands.
 */
#include "autopilot/ScreenButtons.h"

#include <string>

#include "autopilot/ControlFinger.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "presentation/AdOverlayPanel.h"

namespace {
engine::GameObject* FindBelow(const engine::Transform* t, const std::string& name) {
  engine::Transform* found = t->FindDescendant(name);
  return found ? found->game_object() : nullptr;
}

// The button named element inside the first object named panel (a root or below one), if a press
// reaches it.
const engine::Button* Pressable(engine::World& world, const std::string& panel, const std::string& element) {
  // The first panel of that name, in scene and root order, decides: when its button is absent or
  // blocked the answer is null, even if a later root holds another panel of the same name.
  for (const auto& scene : world.scenes())
    for (engine::GameObject* root : scene->roots()) {
      engine::GameObject* p = root->name == panel ? root : FindBelow(root->transform(), panel);
      if (!p) continue;
      engine::GameObject* e = FindBelow(p->transform(), element);
      const engine::Button* b = e ? e->GetComponent<engine::Button>() : nullptr;
      return ControlFinger::CanPress(b) ? b : nullptr;
    }
  return nullptr;
}

const AdOverlayPanel* AdOverlay(engine::World& world) {
  engine::GameObject* g = world.FindGameObject("ad_overlay");
  return g ? g->GetComponent<AdOverlayPanel>() : nullptr;
}
}  // namespace

const engine::Button* ScreenButtons::Next(engine::World& world, bool level_won, const OfferAnswers& answers) {
  if (const AdOverlayPanel* ad = AdOverlay(world); ad && ad->screen && ad->screen->active_in_hierarchy()) {
    // A rewarded ad pays only when it has run its time: close it once it says so.
    const engine::Text* countdown = ad->countdown.Get();
    // A prefix test: a countdown such as "Reward in 5" means wait, while other text, or no
    // countdown at all, goes on to the close button.
    if (countdown && countdown->text.rfind("Reward in", 0) == 0) return nullptr;
    return ControlFinger::CanPress(ad->close_button.Get()) ? ad->close_button.Get() : nullptr;
  }
  struct Choice {
    const char* panel;
    const char* button;
  };
  const char* bonus[] = {"btn_play", "btn_miss"};
  const char* unlock[] = {"get_it", "btn_no_bonus"};
  const char* durability[] = {"btn_get", "btn_ignore"};
  // Index 0 accepts an offer and 1 declines it: take_durability false gives d = 1, so
  // "btn_ignore".
  const int b = answers.play_bonus ? 0 : 1, u = answers.take_unlock ? 0 : 1, d = answers.take_durability ? 0 : 1;
  for (const Choice& c : {Choice{"feedback", "btn_later"}, Choice{"bonus_panel", bonus[b]},
                          Choice{"unlock_panel", unlock[u]}, Choice{"unlock_panel", unlock[1 - u]},
                          Choice{"durability_panel", durability[d]}})
    if (const engine::Button* button = Pressable(world, c.panel, c.button)) return button;
  return level_won ? Pressable(world, "victory_panel", "btn_next") : nullptr;
}

const engine::Button* ScreenButtons::Defeat(engine::World& world, bool revive) {
  return Pressable(world, "defeat_panel", revive ? "btn_revive" : "btn_retry");
}
