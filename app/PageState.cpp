/*
 * Takes a snapshot of the running game as JSON text, changing nothing. It reads the save and level
 * singletons, walks the shown panels for buttons that can be pressed, and asks the autopilot's
 * finger about the wheel. The panels and buttons arrays are always present, even if empty, while
 * the save, health and wheel keys appear only when there is something to report, so a reader must
 * allow for their absence.
 */
#include "app/PageState.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "DockrunSDK/DockrunSaveSystem.h"
#include "autopilot/ControlFinger.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/frame_loop/Engine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Selectable.h"
#include "modules/level_system/LevelSystem.h"
#include "presentation/UIItem.h"
#include "presentation/UISystem.h"

namespace {
// The innermost panel the button is on.
const UIItem* OwningPanel(const engine::Button* b) {
  // The walk starts at the button's own object, so a panel on that same object counts as its
  // owner.
  for (const engine::Transform* t = b->transform(); t; t = t->parent())
    if (const UIItem* panel = t->game_object()->GetComponent<UIItem>()) return panel;
  return nullptr;
}
}  // namespace

std::string PageState(engine::Engine& engine) {
  nlohmann::json state = {{"frame", engine.clock().frame_count()},
                          {"screen", {engine::Screen::width(), engine::Screen::height()}}};
  if (const DockrunSaveSystem* save = DockrunSaveSystem::instance) {
    state["level"] = save->level_id;
    state["gold"] = save->gold;
    state["login"] = save->total_logintimes;
  }
  if (LevelSystem::instance) state["health"] = LevelSystem::instance->player_health;
  nlohmann::json panels = nlohmann::json::array(), buttons = nlohmann::json::array();
  if (UISystem::instance) {
    for (const auto& handle : UISystem::instance->ui_items) {
      // The list holds handles, and one may no longer lead to a panel.
      const UIItem* panel = handle.Get();
      if (!panel || !panel->game_object()->active_in_hierarchy()) continue;
      const std::string& name = panel->game_object()->name;
      panels.push_back(name);
      // This also finds the buttons of nested panels, so without the owner check below they would
      // be listed once for each panel around them.
      for (const engine::Button* b : panel->game_object()->GetComponentsInChildren<engine::Button>()) {
        // A panel inside another lists its own buttons.
        if (OwningPanel(b) != panel || !ControlFinger::CanPress(b)) continue;
        auto* rect = b->game_object()->GetComponent<engine::RectTransform>();
        engine::Vector2 c[4];
        // Corners 0 and 2 are opposite, and taking the minimum and maximum of both keeps x0 <= x1
        // and y0 <= y1 even for a mirrored rectangle.
        rect->GetWorldCorners(c);
        buttons.push_back({{"panel", name},
                           {"name", b->game_object()->name},
                           {"rect", {std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y), std::max(c[0].x, c[2].x),
                                     std::max(c[0].y, c[2].y)}}});
      }
    }
  }
  // The wheel, where a thumb holds it: its centre and the ring's radius, pixels.
  if (const ControlFinger finger(engine.input()); finger.CanTouchWheel()) {
    const engine::Vector2 centre = finger.WheelCentre();
    state["wheel"] = {{"centre", {centre.x, centre.y}}, {"ring", finger.RingRadius()}};
  }
  state["panels"] = std::move(panels);
  state["buttons"] = std::move(buttons);
  return state.dump();
}
