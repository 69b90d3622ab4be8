#pragma once
#include <cstdint>
#include <string>
#include "engine/core/Handle.h"
#include "engine/math/Vector.h"
#include "engine/core/Routine.h"
#include "presentation/UIItem.h"

namespace engine {
class Button;
class FlyEffect;
class Image;
class Text;
}  // namespace engine
class SpriteItemInfo;

/// The panel of a won level: coins by the time left and one to three stars, the progress toward
/// the next vehicle, and the ways on: Next takes the coins, Collect triples them for a rewarded ad.
/// Either pays into the save record once per showing, flies coins into the coin counter and moves
/// to the next level after 2 s.
class GameUIVictoryPanel : public UIItem {
 public:
  std::string_view TypeName() const override { return "GameUIVictoryPanel"; }
  engine::Handle<engine::Text> text_home_money;
  engine::Handle<engine::Text> text_got_money;
  engine::Handle<engine::Button> btn_next;
  engine::Handle<engine::Button> btn_collect;
  /// The vehicle pictures, on the panel's own object; without one the template's pictures stay.
  engine::Handle<SpriteItemInfo> sprite_info;
  engine::Handle<engine::Image> image_car_bg;
  engine::Handle<engine::Image> image_car;
  engine::Handle<engine::Text> text_reward;
  /// The coins of this showing have been paid (by Next or by Collect).
  bool is_add_money = false;
  engine::Vector3 unlock_vc{0, 0, 0};
  int32_t start_money = 0;
  int32_t end_money = 10;
  int32_t home_money = 0;
  int32_t got_money = 0;
  int32_t stars_number = 0;

  /// Coins for a win with time_left seconds of time_limit left (-1: no limit): 200 plus the
  /// percentage of time left, rounded half to even, capped at 100.
  static int32_t CoinsFor(float time_left, float time_limit);
  /// Stars for a coin reward: ceiling(coins / 100), 1 to 3.
  static int32_t StarsFor(int32_t coins);

  void OnLoaded() override;
  void CalculateMoney();
  void SetStarBox();
  void VictoryPanelPrinter();
  void SetTruckImage();
  std::string GetTrcukName();
  void OnClickNext();
  void OnClickCollect();
  void OnClickCollectFail();
  void OnClickCollectLogic();
  void ShowAddMoney();
  void ShowAddMultipleMoney();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Pay(int multiple, int coins_flying, engine::Button* from);
  engine::Routine NextRoutine();
  engine::Routine CollectRoutine();
  void LeaveLevel(const char* click_button);
  engine::FlyEffect* CoinFly() const;
};
