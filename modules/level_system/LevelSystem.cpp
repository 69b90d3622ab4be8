/*
 * Runs the life of a level: reads the records, builds a level on request, tracks durability and
 * leaves for the next level or the same one. Other modules call in through api_functions, which
 * OnLoaded fills and registers. BuildLevel checks the record, then the stage loader calls back
 * into OnStageLoaded, which assembles elements, truck, camera and clock; failures on the way end
 * in RefuseBuild. level_config, player_health and timelineReciver describe the current level and
 * answer the API's queries. BuildConfig has to fill level_list before a level can be built or
 * AddRandomLevelConfig has anything to copy.
 */
#include "modules/level_system/LevelSystem.h"

#include <algorithm>
#include <stdexcept>

#include "DockrunSDK/CollisionSystem.h"
#include "DockrunSDK/DockrunLoadCanvasSystem.h"
#include "DockrunSDK/DockrunReportSystem.h"
#include "DockrunSDK/DockrunSaveSystem.h"
#include "DockrunSDK/DockrunStageSystem.h"
#include "DockrunSDK/DockrunTimeLineGroup.h"
#include "DockrunSDK/TimeSystem.h"
#include "ads_behavior/AdsSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/json/NumberText.h"
#include "engine/platform/SettingsStore.h"
#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/ui/Graphic.h"
#include "modules/audio_logic/AudioLogicNames.h"
#include "modules/camera_control_system/CameraControlSystemNames.h"
#include "modules/game_ui/GameUINames.h"
#include "modules/level_system/LevelSystemNames.h"
#include "modules/truck_control/TruckControlNames.h"
#include "modules/truck_game_logic/TruckGameLogicNames.h"
#include "modules/truck_report_logic/TruckReportLogicNames.h"
#include "modules/truck_system/TruckSystemNames.h"
#include "modules/unlock_vehicle/UnlockVehicleNames.h"
#include "presentation/StageItemInfo.h"
#include "presentation/StageSystem.h"
#include "presentation/UIItemInfo.h"
#include "presentation/UISystem.h"
#include "runtime/BundleInfoSystem.h"
#include "runtime/CommonInfo.h"
#include "runtime/ConfigSystem.h"
#include "runtime/MsgSystem.h"
#include "runtime/WireCalls.h"

LevelSystem* LevelSystem::instance = nullptr;

namespace {
using L = LevelSystemNames;

// Levels come in pools of five after the first five levels.
constexpr int32_t kPoolSize = 5;
// A zero-based index into level_list: pool 0 covers indices 5 to 9, pool 1 covers 10 to 14.
constexpr int32_t kFirstPoolStart = 5;

// A missing owner, info component or point all give null, so callers can chain lookups and test
// just the result.
engine::Transform* PointOf(engine::GameObject* owner, const std::string& name) {
  CommonInfo* info = owner ? owner->GetComponent<CommonInfo>() : nullptr;
  return info ? info->GetPoint(name) : nullptr;
}
engine::MeshRenderer* MeshOf(engine::GameObject* truck, const char* point) {
  engine::Transform* t = PointOf(truck, point);
  return t ? t->game_object()->GetComponent<engine::MeshRenderer>() : nullptr;
}
// Why the record cannot be built from the catalogue, or "": each of its catalogue names must be
// there (the truck only where a truck system would load it), else the level would hold no stage to
// load, no truck to drive or no bay to park in.
std::string MissingCatalogueItem(const LevelConfig& c) {
  BundleInfoSystem* catalogue = BundleInfoSystem::instance;
  const bool trucks = APISystem::instance && APISystem::instance->api_functions.count(TruckSystemNames::truck_system);
  // The names are references into the record, which outlives this table; nothing is copied.
  const struct {
    const char* key;
    const std::string& name;
    const char* type;
    bool needed;
  } items[] = {{"stage_name", c.stage_name, "Stage", true},
               {"truck_name", c.truck_name, TruckSystemNames::truck_item_type, trucks},
               {"elements_prefabs", c.elements_prefabs, "Prefab", true}};
  // Reports the first missing item in table order. Without a catalogue every needed item counts as
  // missing, so the message then names the stage.
  for (const auto& item : items)
    if (item.needed && (!catalogue || !catalogue->GetBundleInfoItem(item.name, item.type)))
      return c.Place() + ": key '" + item.key + "': the catalogue has no " + item.type + " \"" + item.name + "\"";
  return "";
}
// The receiver of that name in the truck's show styles, or null (also without a group).
engine::Component* FindCueReceiver(engine::Transform* group, const std::string& name) {
  auto* styles = group ? group->game_object()->GetComponent<DockrunTimeLineGroup>() : nullptr;
  return styles ? styles->GetTimelineReciver(name) : nullptr;
}
}  // namespace

void LevelSystem::OnLoaded() {
  instance = this;
  api_functions.Add(L::build_config, [this] { BuildConfig(); });
  api_functions.Add(L::build_level, [this](const std::string& level_name) { BuildLevel(level_name); });
  api_functions.Add(L::into_next_level, [this] { IntoNextLevel(); });
  api_functions.Add(L::reset_level, [this] { ResetLevel(); });
  api_functions.Add(L::continue_level, [this] { ContinueLevel(); });
  // A null name clears scene_name instead of failing the conversion to text.
  api_functions.Add(L::set_current_stage_name,
                    [this](const Variant& name) { scene_name = name.is_null() ? std::string() : name.AsString(); });
  api_functions.Add(L::get_hurt, [this](int32_t damage) { GetHurt(damage); });
  api_functions.Add(L::hurt_up, [this](int32_t points) { player_health += points; });
  api_functions.Add(L::get_current_elements, [this] { return current_elements_prefab.Get(); });
  // Answers with an empty Variant while no level is built, so a caller can tell "no level" from a
  // level whose time is "-1".
  api_functions.Add(L::get_level_info_timer,
                    [this] { return level_config ? Variant(level_config->level_time) : Variant(); });
  api_functions.Add(L::get_level_info_hp, [this] { return level_config ? Variant(level_config->player_health) : Variant(); });
  // Hands out the shared record itself, not a copy; it is null before a build and after a refused
  // one.
  api_functions.Add(L::get_level_info, [this] { return level_config; });
  api_functions.Add(L::get_defeat_type, [this] { return is_die_by_time; });
  api_functions.Add(L::set_defeat_type, [this](bool by_time) { is_die_by_time = by_time; });
  api_functions.Add(L::get_player_health, [this] { return player_health; });
  api_functions.Add(L::get_timeline, [this] { return timelineReciver.Get(); });
  api_functions.Add(L::add_random_level_config, [this] { AddRandomLevelConfig(); });
  api_functions.Add(L::get_level_list_count, [this] { return static_cast<int32_t>(level_list.size()); });

  if (MsgSystem::instance) {
    RegistReceiver(*MsgSystem::instance, L::stage_ready, this, &LevelSystem::OnStageReady);
    RegistReceiver(*MsgSystem::instance, GameUINames::game_ui_on_revive_game, this, &LevelSystem::LevelTimeSet);
  }
  // Messages are optional above, but without the API no other module could ask for a level, so
  // this is an error.
  if (!APISystem::instance) throw std::logic_error("level_system: no APISystem to register with");
  // The registered function can be called after this component is destroyed; through the handle it
  // then returns an empty Variant instead of using a dead pointer.
  engine::Handle<LevelSystem> self(this);
  APISystem::instance->RegistAPI(L::level_system, [self](const std::string& function, const ContentArray& param) {
    LevelSystem* s = self.Get();
    return s ? s->OnLevelSystemAPIFunction(function, param) : Variant();
  });
}

void LevelSystem::OnDestroy() {
  // Cleared just by the current holder, so a late destruction of an older component does not erase
  // a newer one.
  if (instance == this) instance = nullptr;
}

Variant LevelSystem::OnLevelSystemAPIFunction(const std::string& function, const ContentArray& param) {
  return api_functions.Dispatch(function, param);
}

void LevelSystem::OnStageReady() {}

// Runs on the revive message; -1 is the value that a level without a time limit carries in
// level_time.
void LevelSystem::LevelTimeSet() {
  if (TimeSystem::instance) TimeSystem::instance->SetTimer(-1);
}

void LevelSystem::BuildConfig() {
  for (auto& [key, file] : ConfigSystem::instance->BuildKeyedConfig<LevelConfigList>(L::level_config))
    for (LevelConfig& level : file.levels) {
      // Set before the check below, because the error text takes the file name from the record.
      level.file = key;
      // Named at start-up, where whoever edits the file looks; the record is refused when built.
      try {
        // The numbers are thrown away; the call is made for its error alone. A faulty record still
        // goes into the list, so the positions and the count of the levels after it do not shift.
        LevelNumbers::Of(level);
      } catch (const std::runtime_error& e) {
        engine::Log::Error(std::string("level_system: ") + e.what());
      }
      level_list.push_back(std::make_shared<LevelConfig>(std::move(level)));
    }
}

// Searches in list order, so with duplicate names the record read first wins.
std::shared_ptr<LevelConfig> LevelSystem::GetLevelConfig(const std::string& level_name) const {
  for (const auto& level : level_list)
    if (level->level_name == level_name) return level;
  return nullptr;
}

std::shared_ptr<LevelConfig> LevelSystem::GetLevelConfig(size_t index) const {
  return index < level_list.size() ? level_list[index] : nullptr;
}

// The record holds just strings, so its copy constructor already gives an independent copy.
// AddRandomLevelConfig relies on this when it renames the copy.
std::shared_ptr<LevelConfig> LevelSystem::DeepCopyJson(const LevelConfig& record) {
  return std::make_shared<LevelConfig>(record);
}

// Checks in order of cost: the name, the numbers, the catalogue, and then the stage load, which
// finishes later in one of two callbacks. A refusal before the load leaves the stage untouched.
void LevelSystem::BuildLevel(const std::string& level_name) {
  level_config = GetLevelConfig(level_name);
  if (!level_config) {
    RefuseBuild(level_name, "no level \"" + level_name + "\" among " + std::to_string(level_list.size()) + " levels");
    return;
  }
  // The callbacks keep this pointer, so the load finishes with the record it began with even if
  // level_config is replaced or cleared meanwhile.
  std::shared_ptr<LevelConfig> config = level_config;
  // A record that cannot be built is refused before anything loads.
  LevelNumbers numbers;
  try {
    numbers = LevelNumbers::Of(*config);
  } catch (const std::runtime_error& e) {
    RefuseBuild(level_name, e.what());
    return;
  }
  if (const std::string missing = MissingCatalogueItem(*config); !missing.empty()) {
    RefuseBuild(level_name, missing);
    return;
  }
  if (DockrunStageSystem::instance) DockrunStageSystem::instance->CheckLevelType(config->level_type);
  engine::Handle<LevelSystem> self(this);
  StageSystem::instance->LoadStage(
      config->stage_name,
      [self, config, numbers] {
        LevelSystem* s = self.Get();
        if (!s) return;
        // An exception while the level is assembled is turned into a refused build, so it does not
        // escape into the stage loader.
        try {
          s->OnStageLoaded(config, numbers);
        } catch (const std::exception& e) {
          s->RefuseBuild(config->level_name, config->Place() + ": " + e.what());
        }
      },
      [self, config](const std::string& why) {
        if (LevelSystem* s = self.Get()) s->RefuseBuild(config->level_name, config->Place() + ": key 'stage_name': " + why);
      });
}

void LevelSystem::RefuseBuild(const std::string& level_name, const std::string& why) {
  engine::Log::Warning("level_system: cannot build " + level_name + ": " + why);
  // Cleared so that the API does not describe a level that was never finished.
  level_config = nullptr;
  // The player's own level is skipped by the stage controller; any other is only given up.
  if (DockrunStageSystem::instance && DockrunStageSystem::instance->SkipUnplayableLevel(level_name)) return;
  // Reached when the stage controller did not take over; the screen is uncovered so the player is
  // not left behind the loading cover.
  if (DockrunLoadCanvasSystem::instance) DockrunLoadCanvasSystem::instance->FadeIn();
}

// The second half of BuildLevel, run once the stage is there. The steps build on each other: the
// points must exist before the truck is placed, and the screen is uncovered after everything
// stands in its place.
void LevelSystem::OnStageLoaded(std::shared_ptr<LevelConfig> config, const LevelNumbers& numbers) {
  // A revive in this level must never reach into the previous one.
  if (CollisionSystem::instance) CollisionSystem::instance->ResetLastCollider();
  // 1-2: the level's elements, and their start and finish as the stage's.
  // BuildLevel found the elements in the catalogue.
  auto item = BundleInfoSystem::instance->GetBundleInfoItem(config->elements_prefabs, "Prefab");
  BundleInfoSystem::instance->LoadItemAOT(item);
  engine::GameObject* elements = BundleInfoSystem::instance->LoadItemTemplate(*item, nullptr);
  current_elements_prefab = elements;
  StageItem* stage = StageSystem::instance ? StageSystem::instance->current_stage.Get() : nullptr;
  StageItemInfo* stage_info = stage ? stage->stage_info() : nullptr;
  // Publishes the elements' points under the stage's names, so code that asks the stage finds this
  // level's start and finish.
  if (stage_info) {
    stage_info->SetPoint("start_point", PointOf(elements, "start_point"));
    stage_info->SetPoint("finish_point", PointOf(elements, "finish_point"));
  }

  // 3-7: the truck, turned as the level says, its cue receiver and its skin.
  engine::GameObject* truck = Call(TruckSystemNames::load_truck, config->truck_name);
  // With no truck, PointOf returns null for each lookup below, so the turning and the cue receiver
  // are skipped without separate checks.
  if (engine::Transform* root = PointOf(truck, "root_truck"))
    root->SetRotation(engine::Quaternion::Euler(0, static_cast<float>(numbers.truck_rotate_y), 0));
  if (engine::Transform* follow = PointOf(truck, "follow_to"))
    follow->SetLocalEulerAngles({0, numbers.follow_rotate_y, 0});
  // Assigned even when nothing is found, so the receiver of an earlier level is not kept; the last
  // step of this method tests it.
  timelineReciver = FindCueReceiver(PointOf(truck, "timeline_group"), config->timeline_name);
  if (engine::Component* cue = timelineReciver.Get()) cue->game_object()->SetActive(true);
  Send(UnlockVehicleNames::on_set_skin, MeshOf(truck, "van_skin"), MeshOf(truck, "van_skin_box"));

  // 8-10: durability, time, money.
  player_health = numbers.player_health;
  if (TimeSystem::instance) TimeSystem::instance->SetTimer(static_cast<float>(numbers.level_time));
  if (UISystem::instance)
    if (UIItem* victory = UISystem::instance->GetUI(GameUINames::victory_panel))
      if (auto* info = dynamic_cast<UIItemInfo*>(victory->item_info.Get()))
        if (engine::Text* money = info->GetText("text_home_money"))
          money->text = "$" + std::to_string(DockrunSaveSystem::instance->gold);
  Send(L::hp_update, player_health);

  // 11: the truck on the start point (the stage's, else the elements' own).
  engine::Transform* start = stage_info ? stage_info->GetPoint("start_point") : nullptr;
  if (!start) start = PointOf(elements, "start_point");
  // Position and rotation are taken from the start point together, so the truck also faces the way
  // the point does.
  if (truck && start) truck->transform()->SetPositionAndRotation(start->position(), start->rotation());

  // 12-13: controls, camera and rules; the clock waits for the first touch.
  Call(TruckControlNames::set_pause_control, true);
  Call(TruckControlNames::set_drive, true);
  Call(CameraControlSystemNames::build_camera_control_system);
  Call(CameraControlSystemNames::set_pause, false);
  Call(TruckGameLogicNames::start_game_logic);
  if (TimeSystem::instance) {
    TimeSystem::instance->ParseTimer(false);
    TimeSystem::instance->SetStartCountDown(false);
  }

  // 14-18: uncover, report, settle, music.
  if (DockrunLoadCanvasSystem::instance) DockrunLoadCanvasSystem::instance->FadeIn();
  Send(L::update_top_level_ui);
  DockrunSaveSystem::instance->LevelReportReset();
  if (DockrunReportSystem::Instance) DockrunReportSystem::Instance->ProgressLevelLoading();
  StartRoutine(UpdateTruckIE());
  Send(AudioLogicNames::PlayEffect, Content({AudioLogicNames::BGM}));

  // Without a cue receiver no opening show will say when play can begin, so it begins now.
  if (!timelineReciver.Get() && DockrunStageSystem::instance) DockrunStageSystem::instance->LevelReady();
}

// Spreads three messages over three frames, one per frame, so the receivers of one have had a
// frame to act before the next goes out. The first leaves a frame after OnStageLoaded placed the
// truck.
engine::Routine LevelSystem::UpdateTruckIE() {
  co_await engine::WaitFrame();
  Send(L::unpdate_truck_start);
  co_await engine::WaitFrame();
  Send(L::unpdate_truck_finish);
  co_await engine::WaitFrame();
  Send(TruckReportLogicNames::set_truck_rig);
}

// With 3 points left, a hit of 5 gives -2, which is raised to 0 before hp_update goes out, so
// listeners do not see a negative value.
void LevelSystem::GetHurt(int32_t damage) {
  player_health -= damage;
  engine::Log::Info("受到伤害");
  if (player_health <= 0) {
    player_health = 0;
    // Set before the defeat message, so a receiver that asks get_defeat_type learns that damage,
    // not time, ended the level.
    is_die_by_time = false;
    Send(L::game_defeat);
  }
  Send(L::hp_update, player_health);
}

// Revives the player in the same level: durability is read again from the record, not from what
// was left, and the truck is made drivable without reloading the stage.
void LevelSystem::ContinueLevel() {
  engine::Log::Info("继续关卡");
  if (level_config) {
    const LevelNumbers numbers = LevelNumbers::Of(*level_config);
    player_health = numbers.player_health;
    if (TimeSystem::instance) TimeSystem::instance->SetTimer(static_cast<float>(numbers.level_time));
  }
  Send(GameUINames::game_ui_on_revive_game);
  Call(TruckControlNames::set_drive, true);
  Call(TruckControlNames::set_brake, true);
  Send(L::hp_update, player_health);
  // The entity last hit goes, so the truck does not restart inside it.
  if (CollisionSystem::instance) CollisionSystem::instance->RemoveLastGameOBJ();
}

void LevelSystem::IntoNextLevel() { Leave(true); }
void LevelSystem::ResetLevel() { Leave(false); }

// Shared by both ways out. The scene name is taken from the active scene, replacing one set
// earlier through the API; without a name there is nothing to unload and nothing happens.
void LevelSystem::Leave(bool is_next) {
  engine::Scene* active = engine::World::Current()->active_scene();
  scene_name = active ? active->name : std::string();
  if (scene_name.empty()) return;
  // Reset when moving on, but kept on a reset, so the count goes on while the same level is
  // replayed.
  if (is_next) DockrunSaveSystem::instance->game_num = 0;
  StartRoutine(LeaveAfterFade(scene_name, is_next));
}

// The name is taken by value because the routine is suspended during the fade, when a reference to
// scene_name could show a changed value.
engine::Routine LevelSystem::LeaveAfterFade(std::string stage_scene, bool is_next) {
  if (DockrunLoadCanvasSystem::instance) DockrunLoadCanvasSystem::instance->FadeOut();
  // Waits as long as the fade takes, so the stage is unloaded behind the cover.
  co_await engine::WaitSeconds(DockrunLoadCanvasSystem::kFadeSeconds);
  if (DockrunStageSystem::instance) DockrunStageSystem::instance->UnLoadStage(stage_scene, is_next);
}

// Picks a pool other than index. With 4 pools and index 1 the draw is 0, 1 or 2; values from 1
// upwards move up by one, giving 0, 2 or 3 with equal weight.
int32_t LevelSystem::RandomNumber(int32_t index) {
  // With fewer than two pools there is no other to pick, so pool 0 is the answer even when index
  // is 0.
  if (max_level_pond < 2) return 0;
  // An index outside the pools excludes nothing, so the draw covers them all.
  if (index < 0 || index >= max_level_pond) return level_draw_.Range(0, max_level_pond);
  // A draw among the other pools, so it needs no retries.
  int32_t r = level_draw_.Range(0, max_level_pond - 1);
  if (r >= index) ++r;
  return r;
}

// Finds the seed in three steps: the value cached in this run, the stored setting, then a new
// draw. Without a settings store the new seed lasts for this run alone.
uint32_t LevelSystem::InstallSeed() {
  if (install_seed_) return *install_seed_;
  engine::SettingsStore* settings = engine::SettingsStore::Current();
  // 0 is never kept: it reads as no seed (as does a key holding text).
  auto seed = static_cast<uint32_t>(settings ? settings->GetInt(L::level_seed) : 0);
  if (seed == 0) {
    engine::Random* random = engine::Random::Current();
    if (!random) throw std::logic_error("level_system: no random numbers to draw the levels' seed with");
    // A drawn 0 becomes 1, since a stored 0 would be taken for a missing seed at the next start.
    seed = std::max(random->NextUInt(), 1u);
    if (settings) {
      try {
        // Stored as a signed int and cast back when read, which keeps all 32 bits: 4294967295 is
        // stored as -1 and read as 4294967295 again.
        settings->SetInt(L::level_seed, static_cast<int>(seed));
      } catch (const std::runtime_error& e) {
        engine::Log::Warning(std::string("level_system: the generated levels' seed is not kept, they may differ at the next start: ") + e.what());
      }
    }
  }
  install_seed_ = seed;
  return seed;
}

void LevelSystem::AddRandomLevelConfig() {
  const int32_t n = static_cast<int32_t>(level_list.size());
  if (n == 0) return;  // nothing to copy from
  // 20 levels make 20 / 5 - 1 = 3 pools, indices 5 to 19. The division drops a remainder, so 23
  // levels also make 3 and the last three are not drawn from.
  max_level_pond = n / kPoolSize - 1;
  // Takes everything but the stage from content and the stage from the second record. The new name
  // follows from the list length, so the 21st record is named as level 21, and each copy must be
  // appended before the next is made.
  auto append = [this](const LevelConfig& content, const LevelConfig& stage) {
    std::shared_ptr<LevelConfig> copy = DeepCopyJson(content);
    copy->level_name = DockrunStageSystem::LevelName(static_cast<int32_t>(level_list.size()) + 1);
    copy->stage_name = stage.stage_name;
    level_list.push_back(std::move(copy));
  };
  if (max_level_pond < 1) {
    // Shorter than one whole pool: the last (up to) five levels are repeated in order.
    const int32_t m = std::min(n, kPoolSize);
    for (int32_t j = 0; j < kPoolSize; ++j) {
      // With 7 levels this reads indices 2 to 6; with 3 levels it wraps round as 0, 1, 2, 0, 1.
      // The reference stays valid while the list grows, because the record lives behind a shared
      // pointer.
      const LevelConfig& source = *level_list[static_cast<size_t>(n - m + j % m)];
      append(source, source);
    }
    return;
  }
  // Install seed in the upper half, list length in the lower, so the same installation at the same
  // length starts from the same random sequence. The widening cast has to come before the shift:
  // shifting a 32-bit value by 32 is undefined.
  level_draw_.Seed(static_cast<uint64_t>(InstallSeed()) << 32 | static_cast<uint32_t>(n));
  // Stage pool: another than last time when there is a choice.
  pond_stage = RandomNumber(pond_stage);
  // Drawn after pond_stage and against it, so with two or more pools the content and the stage
  // come from different ones.
  pond_level = RandomNumber(pond_stage);
  // With 3 pools, pond_level 2 and pond_stage 0, the first new level takes its content from index
  // 15 and its stage from index 5. The highest index reachable is 9 + 5 * 2 = 19, inside a list of
  // 20.
  for (int32_t k = kFirstPoolStart; k < kFirstPoolStart + kPoolSize; ++k) {
    const LevelConfig content = *level_list[static_cast<size_t>(k + kPoolSize * pond_level)];
    const LevelConfig stage = *level_list[static_cast<size_t>(k + kPoolSize * pond_stage)];
    append(content, stage);
  }
}

void LevelSystem::ShowInterstitialAd(bool is_interval) {
  // Real time, so a paused or slowed game does not stretch the pause between ads.
  const float now = engine::Time::realtime_since_startup();
  std::string placement = "retry";
  if (is_interval) {
    const float since = now - m_adv_time;
    // The pause applies to the "win" placement; a "retry" call skips it. A gap exactly equal to
    // kInterstitialPause is still too short.
    if (!(since > kInterstitialPause)) {
      engine::Log::Info("当前广告CD：" + engine::FloatToShortestText(since));
      return;
    }
    placement = "win";
  }
  DockrunSaveSystem::instance->inter_times += 1;
  if (DockrunReportSystem::Instance) DockrunReportSystem::Instance->AD_Inter(placement);
  if (!AdsSystem::instance) return;
  engine::Handle<LevelSystem> self(this);
  // The pause starts again when the third callback runs, not when the ad is requested, so a
  // request that never gets that far does not hold back the next one.
  AdsSystem::instance->ShowInterstitialAd(AdsAction::Of([] {}), AdsAction::Of([] {}), AdsAction::Of([self] {
                                            if (LevelSystem* s = self.Get())
                                              s->m_adv_time = engine::Time::realtime_since_startup();
                                          }),
                                          mediation_item_name);
}

// level_list and level_config are not listed here; BuildConfig and BuildLevel fill them at run
// time.
engine::ParentFieldsReflected LevelSystem::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, player_health);
  DOCKRUN_FIELD(v, current_elements_prefab);
  DOCKRUN_FIELD(v, max_level_pond);
  DOCKRUN_FIELD(v, pond_level);
  DOCKRUN_FIELD(v, pond_stage);
  DOCKRUN_FIELD(v, m_adv_time);
  DOCKRUN_FIELD(v, scene_name);
  DOCKRUN_FIELD(v, is_die_by_time);
  return parents;
}

// The component's OnLoaded is called by hand right after it is added, so the level API is
// registered by the time the module has loaded.
void LevelSystemModule::OnLoaded() { game_object()->AddComponent<LevelSystem>()->OnLoaded(); }
