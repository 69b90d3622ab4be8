#pragma once
#include "presentation/UIItem.h"

/// "bonus_panel": over a bonus level, play it for a rewarded ad or skip to the next level. A choice
/// counts once per showing; Skip hides the panel.
class GameUIBonusPanel : public UIItem {
 public:
  void OnLoaded() override;
  /// The panel's entrance animation.
  void BonusPanelPrinter();
  void OnClickPlay();
  void OnClickPlayFail();
  void OnClickPlayLogic();
  void OnClickMiss();
  /// True once a choice was made in this showing.
  bool chosen() const { return chosen_; }

 protected:
  void OnEnable() override;
  void OnDestroy() override;

 private:
  bool chosen_ = false;
};
