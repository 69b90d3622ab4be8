/*
 * Shows one screen for two uses, an ad or the mediation debugger's report, and remembers which is
 * open so that the close button can act accordingly. Awake offers the panel to the ad SDK as its
 * overlay; the SDK's calls then open and close the screen, while Update rewrites the countdown.
 */
#include "presentation/AdOverlayPanel.h"

#include <cmath>

#include "engine/core/Clock.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

void AdOverlayPanel::Awake() {
  if (engine::Button* b = close_button.Get()) b->on_click.AddListener([this] { Close(); });
  engine::AdMediationSdk::Current().SetOverlay(this);
}

void AdOverlayPanel::OnDestroy() {
  if (engine::AdMediationSdk* sdk = engine::AdMediationSdk::Find()) sdk->SetOverlay(nullptr);
}

void AdOverlayPanel::OpenAd(engine::AdKind kind, const std::string& ad_unit, double reward_after_seconds) {
  debugger_ = false;
  // Stores the moment the reward falls due, not the time left: opened at 50 s with 30 s to wait,
  // it holds 80.
  reward_at_ = reward_after_seconds > 0 ? engine::Time::realtime_since_startup() + reward_after_seconds : 0;
  if (engine::Text* t = title.Get()) t->text = std::string("Advertisement: ") + engine::AdKindName(kind) + " (" + ad_unit + ")";
  // Update leaves the text alone for an ad without a reward, so an earlier report or countdown
  // would otherwise stay visible.
  if (engine::Text* c = countdown.Get()) c->text.clear();
  ShowScreen(true);
}

void AdOverlayPanel::CloseAd() { ShowScreen(false); }

void AdOverlayPanel::ShowScreen(bool shown) {
  if (engine::GameObject* g = screen.Get()) g->SetActive(shown);
}

void AdOverlayPanel::OpenDebugger(const std::string& report) {
  debugger_ = true;
  // Zero keeps Update from overwriting the report, which shares the countdown text.
  reward_at_ = 0;
  if (engine::Text* t = title.Get()) t->text = "Mediation debugger";
  if (engine::Text* c = countdown.Get()) c->text = report;
  ShowScreen(true);
}

void AdOverlayPanel::Update() {
  engine::Text* c = countdown.Get();
  if (!c || reward_at_ <= 0) return;
  // Real seconds: the ad plays on while the game is paused.
  const double left = reward_at_ - engine::Time::realtime_since_startup();
  // Rounds up, so 4.2 s left reads "Reward in 5 s" and zero is never shown as a wait.
  c->text = left > 0 ? "Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s" : "Reward earned";
}

void AdOverlayPanel::Close() {
  // The debugger is no ad, so its screen is hidden directly; an ad is ended through the SDK
  // instead.
  if (debugger_) {
    ShowScreen(false);
    return;
  }
  engine::AdMediationSdk::Current().CloseShownAd();
}

engine::ParentFieldsReflected AdOverlayPanel::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, screen);
  DOCKRUN_FIELD(v, title);
  DOCKRUN_FIELD(v, countdown);
  DOCKRUN_FIELD(v, close_button);
  return parents;
}
