/*
 * Supplies the element lookups, panel switching, pop-in animation, numbered boxes and ad requests
 * that the game panels share. A lookup goes from the panel's object to its CommonUIInfo, then
 * through one null check that throws, so callers use the result without testing it. Missing
 * elements, panels, message bus or save record raise an error, while a missing event reporter or
 * ads facade is quietly passed over. Nothing is cached here: each call asks the object or the
 * service's instance again.
 */
#include "modules/game_ui/GameUIPanelParts.h"

#include <stdexcept>

#include "DockrunSDK/DockrunReportSystem.h"
#include "DockrunSDK/DockrunSaveSystem.h"
#include "ads_behavior/AdsSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "presentation/UIItemInfo.h"
#include "presentation/UISystem.h"
#include "runtime/MsgSystem.h"

namespace game_ui {
namespace {
std::string PanelName(const UIItem& panel) { return "panel '" + panel.game_object()->name + "'"; }

[[noreturn]] void Missing(const UIItem& panel, const char* kind, const std::string& name) {
  throw std::runtime_error(PanelName(panel) + ": no " + kind + " '" + name + "' in its element table");
}

// Turns a null result into an exception. Missing never returns, so whatever leaves this function
// is non-null.
template <class T>
T* Require(T* found, const UIItem& panel, const char* kind, const std::string& name) {
  if (!found) Missing(panel, kind, name);
  return found;
}

// Needs no null check of its own, because Point has already thrown if the table lacks the name.
engine::GameObject* PointObject(const UIItem& panel, const std::string& name) {
  return Point(panel, name)->game_object();
}
}  // namespace

CommonUIInfo& Elements(const UIItem& panel) {
  auto* info = panel.game_object()->GetComponent<CommonUIInfo>();
  if (!info) throw std::runtime_error(PanelName(panel) + " has no CommonUIInfo");
  return *info;
}

engine::Transform* Point(const UIItem& panel, const std::string& name) {
  return Require(Elements(panel).GetPoint(name), panel, "point", name);
}
engine::Text* TextOf(const UIItem& panel, const std::string& name) {
  return Require(Elements(panel).GetText(name), panel, "text", name);
}
engine::Image* ImageOf(const UIItem& panel, const std::string& name) {
  return Require(Elements(panel).GetImage(name), panel, "image", name);
}
engine::Button* ButtonOf(const UIItem& panel, const std::string& name) {
  return Require(Elements(panel).GetButton(name), panel, "button", name);
}
engine::Text* PointText(const UIItem& panel, const std::string& name) {
  auto* text = PointObject(panel, name)->GetComponent<engine::Text>();
  if (!text) throw std::runtime_error(PanelName(panel) + ": point '" + name + "' has no Text");
  return text;
}
engine::CanvasGroup* PointGroup(const UIItem& panel, const std::string& name) {
  auto* group = PointObject(panel, name)->GetComponent<engine::CanvasGroup>();
  if (!group) throw std::runtime_error(PanelName(panel) + ": point '" + name + "' has no CanvasGroup");
  return group;
}

// A missing bus is a logic_error, unlike the runtime_error for a missing element: it means the
// call came while no MsgSystem instance was set.
MsgSystem& RequireBus(const std::string& msg) {
  if (!MsgSystem::instance) throw std::logic_error("game UI: no MsgSystem to listen to '" + msg + "'");
  return *MsgSystem::instance;
}

void AddClick(engine::Button* button, std::function<void()> on_click) { button->on_click.AddListener(std::move(on_click)); }

namespace {
// A missing UI system and an unregistered name end in the same error, so a panel must have
// registered itself before it can be shown or hidden by name.
UIItem& PanelByName(const std::string& name) {
  UIItem* item = UISystem::instance ? UISystem::instance->GetUI(name) : nullptr;
  if (!item) throw std::runtime_error("game UI: no panel '" + name + "' registered with the UI system");
  return *item;
}
}  // namespace

void ShowPanel(const std::string& name) { PanelByName(name).ShowItem(); }
void HidePanel(const std::string& name) { PanelByName(name).HideItem(); }

void StopAnimations(const UIItem& panel) {
  if (auto* tweens = engine::TweenManager::Current()) tweens->Kill(panel.game_object(), true);
}

void PopIn(engine::Transform* t, float d, float p, engine::Sequence* seq, float from) {
  // Finish any running animation on t before its scale is read. Otherwise a second pop-in begun
  // halfway through the first would take the half-grown scale as the resting one, and the element
  // would stay too small.
  if (auto* tweens = engine::TweenManager::Current()) tweens->Kill(t, true);
  const engine::Vector3 rest = t->local_scale();
  // This happens at once even when seq is given, so an element queued late in a sequence already
  // waits at `from` until its growth begins.
  t->SetLocalScale(engine::Vector3{from, from, from});
  engine::Tween& grow = engine::Tweens::Scale(t, rest, d);
  if (!seq) {
    // Outside a sequence the punch starts with the growth; it swings about the scale of the moment.
    engine::Tweens::PunchScale(t, engine::Vector3{p, p, p}, 0.1f, 10, 1.0f);
    return;
  }
  // Appended one after the other, the punch starts only when the growth is done: with d = 0.3 it
  // runs from 0.3 s to 0.4 s after this step begins.
  seq->Append(grow);
  seq->Append(engine::Tweens::PunchScale(t, engine::Vector3{p, p, p}, 0.1f, 10, 1.0f));
}

std::vector<engine::Text*> TextsUnder(engine::Transform* root) {
  std::vector<engine::Text*> out;
  if (!root) return out;
  // The rfind call with position 0 is a prefix test: it can match only at the start of the name,
  // so "my_text_1" is left out.
  for (engine::Text* text : root->game_object()->GetComponentsInChildren<engine::Text>(false))
    if (text->game_object()->name.rfind("text_", 0) == 0) out.push_back(text);
  return out;
}

// Uses the first occurrence of marker and reads digits up to the first other character. For
// "box_hp_02" and "_hp_", the marker is at 3, reading starts at 7, and 0 then 2 give 2. A name
// without the marker starts reading at its end, finds no digit and throws like one with no number.
int NumberAfter(const std::string& name, const std::string& marker) {
  const size_t at = name.find(marker);
  size_t i = at == std::string::npos ? name.size() : at + marker.size();
  int value = 0;
  bool any = false;
  for (; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i, any = true) value = value * 10 + (name[i] - '0');
  if (!any) throw std::runtime_error("'" + name + "' has no number after '" + marker + "'");
  return value;
}

void LightBoxes(const std::vector<engine::Transform*>& boxes, const std::string& marker, const std::string& lit_name,
                int count, const std::string& error_line) {
  for (engine::Transform* box : boxes) {
    // A box with no number, or with no child at index 1, throws here in mid-loop, when the boxes
    // before it have already been switched.
    const int rank = NumberAfter(box->game_object()->name, marker);
    engine::Transform* lit = box->GetChild(1);
    if (!lit) throw std::runtime_error("'" + box->game_object()->name + "' has no child at index 1");
    if (lit->game_object()->name == lit_name)
      lit->game_object()->SetActive(true);
    else
      engine::Log::Error(error_line);
    // Runs after the name check and for a misnamed child too. With count 2, boxes 1 and 2 keep the
    // state set above and box 3 goes dark; count 0 darkens each box numbered 1 or higher.
    if (count < rank) lit->game_object()->SetActive(false);
  }
}

DockrunSaveSystem& Save(const char* caller) {
  if (!DockrunSaveSystem::instance) throw std::logic_error(std::string(caller) + ": no save record");
  return *DockrunSaveSystem::instance;
}

void Report(void (DockrunReportSystem::*event)()) {
  if (DockrunReportSystem::Instance) (DockrunReportSystem::Instance->*event)();
}

// Without a facade neither callback runs, so a caller must not put itself into a state that only
// one of them can end.
void ShowRewardAd(std::function<void()> on_play_complete, std::function<void()> on_play_failed) {
  if (!AdsSystem::instance) return;
  AdsSystem::instance->ShowRewardAd(AdsAction::Of(std::move(on_play_complete)), AdsAction::Of(std::move(on_play_failed)),
                                    AdsAction(), mediation_item_name);
}

bool IsRewardAdReady() { return AdsSystem::instance && AdsSystem::instance->IsRewardAdReady(mediation_item_name); }

}  // namespace game_ui
