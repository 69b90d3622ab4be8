#pragma once
#include "engine/core/Handle.h"
#include "presentation/UIItem.h"

namespace engine {
class Text;
}

/// The panel of a lost level: names the cause (wreck or time-out) and offers Retry (the level again,
/// after an interstitial) and Revive (a rewarded ad, then play on in place with full durability
/// and no time limit).
class GameUIDefeatPanel : public UIItem {
 public:
  std::string_view TypeName() const override { return "GameUIDefeatPanel"; }
  engine::Handle<engine::Text> text_live;
  engine::Handle<engine::Text> text_time;

  void OnLoaded() override;
  void DefeatPanelPrinter();
  void OnClickRetry();
  void OnClickRevive();
  void OnClickReviveFail();
  void OnClickReviveLogic();

 private:
  void BackToPlay();
};
