/*
 * Shows and hides the steering, gear and timer hints in answer to messages. OnLoaded fills the
 * handles and registers five receivers, OnDestroy removes the same five, and between them each
 * message switches a fixed set of boxes and images. The steering image pulses endlessly once first
 * shown, while the timer image pulses for a set number of rounds and then hides itself.
 */
#include "modules/game_ui/GameUITeachingPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"
#include "modules/game_ui/GameUINames.h"
#include "modules/game_ui/GameUIPanelKit.h"
#include "presentation/UIItemInfo.h"
#include "presentation/UISystem.h"
#include "runtime/MsgSystem.h"
#include "runtime/WireCalls.h"

namespace kit = game_ui_panel_kit;

using Names = GameUINames;

namespace {

// Takes either an object or a component, whose object is then switched. A null target fails both
// casts, so empty handles can be passed without a check.
void SetActive(engine::Object* target, bool on) {
  if (auto* g = dynamic_cast<engine::GameObject*>(target)) g->SetActive(on);
  if (auto* c = dynamic_cast<engine::Component*>(target)) c->game_object()->SetActive(on);
}

/// 1.1 over 0.5 s, 0.9 over 0.5 s, as a yoyo; loops -1 for ever. Runs on scaled time.
engine::Tween& Pulse(engine::Transform* t, int loops) {
  // One pass lasts 0.5 + 0.5 = 1 second, and as a yoyo every second pass plays backwards, so the
  // scale swings back instead of jumping between passes.
  engine::Sequence& s = engine::Tweens::MakeSequence();
  s.Append(engine::Tweens::Scale(t, 1.1f, 0.5f));
  s.Append(engine::Tweens::Scale(t, 0.9f, 0.5f));
  return s.SetLoops(loops, engine::LoopType::Yoyo);
}
}  // namespace

void GameUITeachingPanel::OnLoaded() {
  CommonUIInfo& e = kit::Elements(*this);
  // The two boxes must exist, since PointOf throws. The images come unchecked from the table: a
  // missing one leaves its handle empty, and the hints work without it.
  box_steering = kit::PointOf(*this, "box_steering")->game_object();
  box_gears = kit::PointOf(*this, "box_gears")->game_object();
  image_hold = e.GetImage("image_hold");
  image_now = e.GetImage("image_now");
  image_time = e.GetImage("image_time");
  if (UISystem::instance) UISystem::instance->RegistUI(this);
  if (MsgSystem* msg = MsgSystem::instance) {
    RegistReceiver(*msg, Names::game_ui_on_show_teaching_steering, this, &GameUITeachingPanel::OnShowSteering);
    RegistReceiver(*msg, Names::game_ui_on_show_teaching_gears, this, &GameUITeachingPanel::OnShowGears);
    RegistReceiver(*msg, Names::game_ui_on_show_teaching_time, this, &GameUITeachingPanel::OnShowTime);
    RegistReceiver(*msg, Names::game_ui_on_hide_teaching_steering, this, &GameUITeachingPanel::OnHideSteering);
    RegistReceiver(*msg, Names::game_ui_on_hide_teaching_gears, this, &GameUITeachingPanel::OnHideGears);
  }
}

void GameUITeachingPanel::OnDestroy() {
  // Each removal names the same message, object and method as its registration in OnLoaded, so a
  // receiver added there needs its partner here.
  if (MsgSystem* msg = MsgSystem::instance) {
    RemoveReceiver(*msg, Names::game_ui_on_show_teaching_steering, this, &GameUITeachingPanel::OnShowSteering);
    RemoveReceiver(*msg, Names::game_ui_on_show_teaching_gears, this, &GameUITeachingPanel::OnShowGears);
    RemoveReceiver(*msg, Names::game_ui_on_show_teaching_time, this, &GameUITeachingPanel::OnShowTime);
    RemoveReceiver(*msg, Names::game_ui_on_hide_teaching_steering, this, &GameUITeachingPanel::OnHideSteering);
    RemoveReceiver(*msg, Names::game_ui_on_hide_teaching_gears, this, &GameUITeachingPanel::OnHideGears);
  }
}

void GameUITeachingPanel::OnShowSteering() {
  SetActive(box_steering.Get(), true);
  SetActive(box_gears.Get(), false);
  SetActive(image_hold.Get(), true);
  SetActive(image_now.Get(), false);
  SetActive(image_time.Get(), false);
  // One endless pulse: a second showing must not stack another on the same hand.
  if (image_hold && !hold_pulsing_) {
    // Set once and not cleared by the hide methods: they only deactivate the image and leave the
    // endless pulse in place for the next showing. If the image is missing the flag stays false.
    hold_pulsing_ = true;
    Pulse(image_hold->game_object()->transform(), -1);
  }
}

void GameUITeachingPanel::OnShowGears() {
  is_steering_finish = true;
  SetActive(box_steering.Get(), false);
  SetActive(box_gears.Get(), true);
  SetActive(image_hold.Get(), false);
  SetActive(image_now.Get(), true);
  SetActive(image_time.Get(), false);
}

// Clears only the steering hint. The gear box and image_now keep whatever state they had, so they
// go away through OnHideGears or OnShowSteering.
void GameUITeachingPanel::OnShowTime() {
  SetActive(box_steering.Get(), false);
  SetActive(image_hold.Get(), false);
  SetActive(image_time.Get(), true);
  if (!image_time) return;
  // The callback captures this handle rather than the panel, so it can still hide the image if the
  // panel goes first, and does nothing if the image itself is gone.
  engine::Handle<engine::Image> time_image = image_time;
  // Four passes of 1 second keep the timer hint up for 4 seconds of game time; a stopped clock
  // makes it wait.
  Pulse(image_time->game_object()->transform(), 4).OnComplete([time_image] {
    if (engine::Image* i = time_image.Get()) i->game_object()->SetActive(false);
  });
}

void GameUITeachingPanel::OnHideSteering() {
  SetActive(box_steering.Get(), false);
  SetActive(image_hold.Get(), false);
}

void GameUITeachingPanel::OnHideGears() {
  SetActive(box_gears.Get(), false);
  SetActive(image_now.Get(), false);
}

// hold_pulsing_ is left out, as it only records that a pulse was started in this run.
engine::ParentFieldsReflected GameUITeachingPanel::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = UIItem::ReflectFields(v);
  DOCKRUN_FIELD(v, box_steering);
  DOCKRUN_FIELD(v, box_gears);
  DOCKRUN_FIELD(v, image_hold);
  DOCKRUN_FIELD(v, image_now);
  DOCKRUN_FIELD(v, image_time);
  DOCKRUN_FIELD(v, is_steering_finish);
  return parents;
}
