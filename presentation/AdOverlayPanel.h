#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/sdk_standins/AdMediationSdk.h"

namespace engine {
class Text;
class Button;
}  // namespace engine

/// The full-screen stand-in for an ad on screen (and for the mediation debugger): covers the game
/// until the player presses Close, which ends the ad; a rewarded ad shows the seconds left to its
/// reward. Lives on data/templates/ui/ad_overlay.json; its screen stays hidden until an ad opens.
class AdOverlayPanel : public engine::Component, public engine::AdOverlay {
 public:
  engine::Handle<engine::GameObject> screen;
  engine::Handle<engine::Text> title;
  engine::Handle<engine::Text> countdown;
  engine::Handle<engine::Button> close_button;

  void OpenAd(engine::AdKind kind, const std::string& ad_unit, double reward_after_seconds) override;
  void CloseAd() override;
  void OpenDebugger(const std::string& report) override;

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Close();
  void ShowScreen(bool shown);
  double reward_at_ = 0;  // unscaled seconds; 0 when the ad pays nothing
  bool debugger_ = false;
};
