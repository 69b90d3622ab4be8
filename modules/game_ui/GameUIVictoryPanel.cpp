/*
 * Turns the time left in a won level into coins and stars, animates them, pays them out and moves
 * on to the next level. OnLoaded hangs CalculateMoney, SetStarBox and VictoryPanelPrinter on one
 * show message, and each depends on what the one before it produced: the coin text, then
 * stars_number. unlock_vc carries the vehicle progress, from y at the start of the animation to z
 * at its end. Either payment sets is_add_money, writes the save record at once through Pay, and
 * starts a routine that waits before LeaveLevel; the flying coins change just the text on screen.
 */
#include "modules/game_ui/GameUIVictoryPanel.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "DockrunSDK/DockrunReportSystem.h"
#include "DockrunSDK/DockrunSaveSystem.h"
#include "DockrunSDK/SpriteItemInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/json/NumberText.h"
#include "engine/core/Clock.h"
#include "engine/tween/FlyEffect.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "modules/game_ui/GameUILinks.h"
#include "modules/game_ui/GameUINames.h"
#include "modules/level_system/LevelSystemNames.h"
#include "modules/unlock_vehicle/UnlockVehicleNames.h"
#include "modules/game_ui/GameUIPanelParts.h"
#include "modules/level_system/LevelConfig.h"
#include "presentation/UIItemInfo.h"
#include "presentation/UISystem.h"
#include "runtime/WireCalls.h"

using names = GameUINames;

namespace {
// Reads a shown coin count back as a number. Text that does not parse raises an error that quotes
// it, instead of passing as 0 coins.
int32_t ParseCoins(const engine::Text& text) {
  int32_t value = 0;
  if (!engine::ParseInt32(text.text, value))
    throw std::runtime_error("victory panel: 'text_got_money' is not a whole number: \"" + text.text + "\"");
  return value;
}
}  // namespace

// 30 s left of 120 s is 25 %, so 225 coins; 1 s left of 8 s is 12.5 %, which rounds to the even
// 12, so 212. The result lies between 200 and 300.
int32_t GameUIVictoryPanel::CoinsFor(float time_left, float time_limit) {
  float ratio = time_left == -1.0f ? 100.0f : time_left / time_limit * 100.0f;
  // A limit of 0 or a bad record would give no number; such a level has no time to measure against.
  if (!std::isfinite(ratio)) ratio = 100.0f;
  // Has to follow the finite check: clamp lets a NaN through, and converting a NaN to an integer
  // is undefined.
  ratio = std::clamp(ratio, 0.0f, 100.0f);
  return static_cast<int32_t>(std::nearbyint(ratio)) + 200;  // the default rounding mode: halves to even
}

// The division is done in float so that the fraction survives for the ceiling: 200 coins give 2
// stars, 201 already give 3. Since CoinsFor pays at least 200, its rewards earn 2 or 3 stars.
int32_t GameUIVictoryPanel::StarsFor(int32_t coins) {
  return std::clamp(static_cast<int32_t>(std::ceil(static_cast<float>(coins) / 100.0f)), 1, 3);
}

void GameUIVictoryPanel::OnLoaded() {
  sprite_info = game_object()->GetComponent<SpriteItemInfo>();
  btn_next = game_ui::ButtonOf(*this, "btn_next");
  btn_collect = game_ui::ButtonOf(*this, "btn_collect");
  game_ui::OnClick(btn_next.Get(), this, &GameUIVictoryPanel::OnClickNext);
  game_ui::OnClick(btn_collect.Get(), this, &GameUIVictoryPanel::OnClickCollect);
  text_home_money = game_ui::TextOf(*this, "text_home_money");
  text_got_money = game_ui::TextOf(*this, "text_got_money");
  text_reward = game_ui::TextOf(*this, "text_reward");
  image_car_bg = game_ui::ImageOf(*this, "image_car_bg");
  image_car = game_ui::ImageOf(*this, "image_car");
  HideItem();
  // The panel cannot work unregistered, so a missing UISystem stops the loading here instead of
  // surfacing at the first win.
  if (!UISystem::instance) throw std::logic_error("victory panel: no UISystem to register with");
  UISystem::instance->RegistUI(this);
  // Keep these three in this order: SetStarBox parses the text that CalculateMoney writes, and
  // VictoryPanelPrinter lights as many stars as SetStarBox counted.
  game_ui::Listen(this, names::game_ui_on_show_vic_panel, &GameUIVictoryPanel::CalculateMoney);
  game_ui::Listen(this, names::game_ui_on_show_vic_panel, &GameUIVictoryPanel::SetStarBox);
  game_ui::Listen(this, names::game_ui_on_show_vic_panel, &GameUIVictoryPanel::VictoryPanelPrinter);
}

void GameUIVictoryPanel::OnEnable() {
  if (CommonUIInfo* info = game_object()->GetComponent<CommonUIInfo>())
    if (engine::Transform* ash = info->GetPoint("btn_ash")) ash->game_object()->SetActive(false);
  // Reopens the payment for a new showing; while the flag is set, both buttons are ignored.
  is_add_money = false;
}

void GameUIVictoryPanel::OnDisable() { is_add_money = false; }

void GameUIVictoryPanel::CalculateMoney() {
  const std::shared_ptr<LevelConfig> level = Call(LevelSystemNames::get_level_info);
  SetTruckImage();
  const float time_left = game_ui_links::TimeLeft();
  const float time_limit = game_ui_links::LevelTimeLimit(level);
  text_got_money->text = std::to_string(CoinsFor(time_left, time_limit));
}

void GameUIVictoryPanel::SetTruckImage() {
  unlock_vc = Call(UnlockVehicleNames::get_truck_pre);
  const std::string skin = Call(UnlockVehicleNames::get_truck_skin);
  const std::string name = GetTrcukName();
  // A bar that starts practically full belongs to a vehicle already completed, so it restarts
  // empty: y = 1 with z = 0.2 animates from 0 to 20, not backwards from 100.
  if (unlock_vc.y > 0.999f) unlock_vc.y = 0;
  // A picture the list does not have leaves the one shown.
  const auto picture = [this](engine::Image& image, const std::string& sprite_name) {
    if (const engine::SpriteAsset* sprite = sprite_info ? sprite_info->GetSprite(sprite_name) : nullptr)
      image.sprite = sprite->key;
  };
  picture(*image_car, name + "_" + skin);
  image_car->fill_amount = unlock_vc.y;
  // The number alone, as the counter writes it during the animation; the template draws the "%".
  text_reward->text = std::to_string(static_cast<int>(unlock_vc.y * 100));
  picture(*image_car_bg, name + "_black");
}

std::string GameUIVictoryPanel::GetTrcukName() {
  return game_ui_links::LevelSkinName(Call(UnlockVehicleNames::get_shop_level));
}

void GameUIVictoryPanel::SetStarBox() {
  // The stars come from the coin text, not from the time, so CalculateMoney must have written it
  // for this showing.
  stars_number = StarsFor(ParseCoins(*text_got_money));
  std::vector<engine::Transform*> boxes;
  for (const char* box : {"box_star_1", "box_star_2", "box_star_3"}) boxes.push_back(game_ui::Point(*this, box));
  game_ui::LightBoxes(boxes, "_star_", "image_star_02", stars_number,
                      "The Name Format or SubObject Order of \"box_star\" is illegal, change it and try again.");
}

void GameUIVictoryPanel::VictoryPanelPrinter() {
  const std::vector<engine::Text*> texts = game_ui::TextsUnder(game_ui::Point(*this, "box_reward"));
  // texts[0], texts[1] and texts[2] are used below without further checks, so a shorter list is
  // refused before any animation is touched.
  if (texts.size() < 3)
    throw std::runtime_error("victory panel: 'box_reward' holds " + std::to_string(texts.size()) +
                             " active \"text_\" texts; the animation needs three");
  std::vector<engine::Transform*> stars;
  for (engine::Transform* t : game_object()->GetComponentsInChildren<engine::Transform>(false)) {
    // The prefix also matches the container "box_star" itself, which is left out so that just the
    // single star boxes pop in.
    const std::string& n = t->game_object()->name;
    if (n.rfind("box_star", 0) == 0 && n != "box_star") stars.push_back(t);
  }

  game_ui::StopAnimations(*this);
  game_ui::PopIn(game_ui::Point(*this, "image_victory"), 0.4f, 1.2f);

  engine::Sequence& stars_seq = engine::Tweens::MakeSequence();
  stars_seq.SetTarget(game_object());
  // Bounded by both counts, so a layout with fewer active boxes than stars earned is not read past
  // its end.
  for (int k = 0; k < stars_number && k < static_cast<int>(stars.size()); ++k)
    game_ui::PopIn(stars[k], 0.1f, 0.5f, &stars_seq);

  engine::Sequence& seq = engine::Tweens::MakeSequence();
  seq.SetTarget(game_object());
  engine::Transform* first = texts[0]->transform();
  // The resting scale is read before the text is shrunk to zero; read afterwards, the tween would
  // end at zero and the text would stay invisible.
  const engine::Vector3 first_rest = first->local_scale();
  first->SetLocalScale({0, 0, 0});
  seq.Append(engine::Tweens::Scale(first, first_rest, 0.5f));
  seq.AppendInterval(0.2f);
  seq.Append(engine::Tweens::Counter(text_reward.Get(), static_cast<int64_t>(unlock_vc.y * 100),
                                     static_cast<int64_t>(unlock_vc.z * 100), 0.5f));
  // Joined to the counter with the same 0.5 s, so the picture fills to z while the number climbs
  // to it.
  seq.Join(engine::Tweens::Fill(image_car.Get(), unlock_vc.z, 0.5f));
  seq.Append(engine::Tweens::Typewriter(texts[1], texts[1]->text, 0.3f));
  engine::Text* coins = texts[2];
  int32_t coin_value = 0;
  // The final value must be taken before the text is replaced with "0", since the counter runs up
  // to it.
  engine::ParseInt32(coins->text, coin_value);
  coins->text = "0";
  seq.Append(engine::Tweens::Fade(coins, 0, 0.1f).From());
  seq.Append(engine::Tweens::Counter(coins, 0, coin_value, 1.0f));
  game_ui::PopIn(btn_collect->transform(), 0.1f, 0.5f, &seq);
  game_ui::PopIn(btn_next->transform(), 0.1f, 0.5f, &seq);

  DockrunSaveSystem& save = game_ui::Save("victory panel");
  save.star = stars_number;
  save.game_length_end = engine::Time::time();
}

engine::FlyEffect* GameUIVictoryPanel::CoinFly() const {
  return game_object()->GetComponentInChildren<engine::FlyEffect>(true);
}

// With 1000 gold and 225 coins, Next (multiple 1) leads to 1225 gold and Collect (multiple 3) to
// 1675. The record is saved before the coins fly, so the payment does not depend on the animation
// finishing.
void GameUIVictoryPanel::Pay(int multiple, int coins_flying, engine::Button* from) {
  DockrunSaveSystem& save = game_ui::Save("victory panel");
  // ShowAddMoney works from these: start_money counts the steps so far and end_money is the number
  // of steps that completes the sum.
  start_money = 0;
  end_money = coins_flying;
  // The total comes from the record, not from the counter on screen, which may still be counting.
  home_money = save.gold;
  got_money = multiple * ParseCoins(*text_got_money);
  save.coin_total += got_money;
  save.gold = home_money + got_money;
  save.SaveData();
  engine::FlyEffect* fly = CoinFly();
  auto* to = text_home_money->game_object()->GetComponent<engine::RectTransform>();
  auto* source = from->game_object()->GetComponent<engine::RectTransform>();
  // Without a flight nothing would step the counter, so the new total is written straight away.
  if (!fly || !to || !source) {
    text_home_money->text = "$" + std::to_string(save.gold);
    return;
  }
  // The flight holds a handle, not the bare pointer, because the panel may be gone when a step is
  // reported.
  fly->Play(source, to, coins_flying, [self = engine::Handle<GameUIVictoryPanel>(this)](int) {
    if (GameUIVictoryPanel* p = self.Get()) p->ShowAddMoney();
  });
}

// Step 3 of 10 with 1000 at home and 225 won shows 3 / 10 * 225 + 1000 = 1067.5, cut to "$1067";
// step 10 shows "$1225". The float division matters: in integers 3 / 10 would be 0.
void GameUIVictoryPanel::ShowAddMoney() {
  start_money += 1;
  const float shown = static_cast<float>(start_money) / static_cast<float>(end_money) * static_cast<float>(got_money) +
                      static_cast<float>(home_money);
  text_home_money->text = "$" + std::to_string(static_cast<int64_t>(shown));
}

void GameUIVictoryPanel::ShowAddMultipleMoney() { ShowAddMoney(); }

void GameUIVictoryPanel::OnClickNext() {
  if (is_add_money) return;
  is_add_money = true;
  Pay(1, 10, btn_next.Get());
  StartRoutine(NextRoutine());
}

// is_add_money is not set here but when the reward arrives, so an ad that brings no reward does
// not use up the payment.
void GameUIVictoryPanel::OnClickCollect() {
  if (is_add_money) return;
  if (!game_ui::IsRewardAdReady()) OnClickCollectFail();
  engine::Handle<GameUIVictoryPanel> self(this);
  game_ui::ShowRewardAd(
      [self] {
        if (GameUIVictoryPanel* p = self.Get()) p->OnClickCollectLogic();
      },
      [self] {
        if (GameUIVictoryPanel* p = self.Get()) p->OnClickCollectFail();
      });
}

void GameUIVictoryPanel::OnClickCollectFail() { game_ui::Point(*this, "btn_ash")->game_object()->SetActive(true); }

void GameUIVictoryPanel::OnClickCollectLogic() {
  // One payment per showing: a reward that arrives after Next (or a second one) pays nothing more.
  if (is_add_money) return;
  is_add_money = true;
  Pay(3, 20, btn_collect.Get());
  StartRoutine(CollectRoutine());
}

void GameUIVictoryPanel::LeaveLevel(const char* click_button) {
  DockrunSaveSystem& save = game_ui::Save("victory panel");
  Send(names::game_ui_on_reset_game);
  save.SaveData();
  save.click_button = click_button;
  // Sent before retry_num and review_num are cleared below, so the report can still read this
  // level's values.
  game_ui::Report(&DockrunReportSystem::ProgressFinish);
  Call(LevelSystemNames::into_next_level);
  save.retry_num = 0;
  save.review_num = 0;
  save.click_button = click_button;
}

engine::Routine GameUIVictoryPanel::NextRoutine() {
  game_ui::Save("victory panel").game_num += 1;
  co_await engine::WaitSeconds(2.0f);
  game_ui_links::StopAllBGM();
  if (unlock_vc.z > 0.99f) engine::Log::Info("插页广告延后");
  // The ad needs count_level of at least 4 and a vehicle bar ending below 0.99; a win that fills
  // the bar goes on without one.
  if (game_ui::Save("victory panel").count_level > 3 && unlock_vc.z < 0.99f) game_ui_links::ShowInterstitialAd(true);
  LeaveLevel("continue");
}

// Runs after a watched reward ad, so unlike NextRoutine it asks for no interstitial. The reward
// fields are filled in before the report that follows them.
engine::Routine GameUIVictoryPanel::CollectRoutine() {
  game_ui::Save("victory panel").game_num += 1;
  co_await engine::WaitSeconds(2.0f);
  game_ui_links::StopAllBGM();
  DockrunSaveSystem& save = game_ui::Save("victory panel");
  save.reward_times += 1;
  save.rwtype = "coin";
  game_ui::Report(&DockrunReportSystem::AD_Reward);
  LeaveLevel("coin");
}
