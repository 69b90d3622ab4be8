#include "DockrunSDK/DockrunStageSystem.h"

#include <algorithm>
#include <memory>

#include "DockrunSDK/DockrunLoadCanvasSystem.h"
#include "DockrunSDK/DockrunSaveSystem.h"
#include "DockrunSDK/LevelFlowNames.h"
#include "DockrunSDK/LevelRange.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/core/Clock.h"
#include "modules/camera_control_system/CameraControlSystemNames.h"
#include "modules/game_ui/GameUINames.h"
#include "modules/level_system/LevelSystemNames.h"
#include "modules/truck_control/TruckControlNames.h"
#include "modules/truck_game_logic/TruckGameLogicNames.h"
#include "modules/truck_system/TruckSystemNames.h"
#include "modules/unlock_vehicle/UnlockVehicleNames.h"
#include "presentation/StageSystem.h"
#include "presentation/UIItem.h"
#include "presentation/UISystem.h"
#include "runtime/MsgSystem.h"
#include "runtime/WireCalls.h"

DockrunStageSystem* DockrunStageSystem::instance = nullptr;
int32_t DockrunStageSystem::start_level_override = 0;

namespace {
using N = LevelFlowNames;
using L = LevelSystemNames;
using U = GameUINames;

bool HasReceivers(const char* msg) {
  if (!MsgSystem::instance) return false;
  auto it = MsgSystem::instance->msg_recievers.find(msg);
  return it != MsgSystem::instance->msg_recievers.end() && !it->second.empty();
}
// The level list's length, or -1 when there is no level system to ask.
int32_t LevelCount() {
  return TryCall(L::get_level_list_count).value_or(-1);
}
}  // namespace

void DockrunStageSystem::Awake() { instance = this; }
void DockrunStageSystem::OnDestroy() {
  // Only the current holder clears the pointer, so destroying an older component leaves a newer
  // one registered.
  if (instance == this) instance = nullptr;
}

std::string DockrunStageSystem::LevelName(int32_t level_id) {
  std::string digits = std::to_string(level_id);
  // Level 7 gives "7", gets one zero and becomes "level_07"; 123 is long enough already, and a
  // negative number is left unpadded.
  if (level_id >= 0 && digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  return "level_" + digits;
}

void DockrunStageSystem::BuildLevel() {
  is_leaving_ = false;
  DockrunSaveSystem& save = *DockrunSaveSystem::instance;
  save.progress_levelloading_load_time_start = engine::Time::realtime_since_startup();
  const int32_t id = save.ReadData().level_id;
  AddLevel(id);
  Call(L::build_level, LevelName(id));
}

void DockrunStageSystem::AddLevel(int32_t level_id) {
  // The list grows only as far as play reaches.
  level_id = std::min(level_id, LevelRange::kLast);
  // Each pass must grow the list: a list the level system cannot extend (or no level system)
  // ends the loop instead of spinning for ever.
  for (int32_t count = LevelCount(); count >= 0 && level_id >= count - 5;) {
    Call(L::add_random_level_config);
    const int32_t grown = LevelCount();
    if (grown <= count) {
      engine::Log::Warning("the level list cannot grow past " + std::to_string(count) + " levels (level " +
                           std::to_string(level_id) + " asked for)");
      return;
    }
    count = grown;
  }
}

void DockrunStageSystem::LoadNextLevel() {
  DockrunSaveSystem& save = *DockrunSaveSystem::instance;
  save.count_level += 1;
  save.SaveData();
  const int32_t id = save.ReadData().level_id;
  if (id >= LevelCount()) AddLevel(id);
  if (id >= LevelRange::kLast) engine::Log::Info(LevelName(id) + " is the last level: it is played again");
  save.level_id = std::min(id + 1, LevelRange::kLast);
  save.SaveData();
  levels_skipped_ = 0;
  Call(TruckGameLogicNames::set_is_finsh_false);
  BuildLevel();
}

void DockrunStageSystem::ResetCurrentLevel() {
  DockrunSaveSystem& save = *DockrunSaveSystem::instance;
  save.level_id = save.ReadData().level_id;
  save.SaveData();
  levels_skipped_ = 0;
  Call(TruckGameLogicNames::set_is_finsh_false);
  BuildLevel();
}

void DockrunStageSystem::ShopLoadNextLevel(bool is_next) {
  if (is_next)
    LoadNextLevel();
  else
    ResetCurrentLevel();
}

void DockrunStageSystem::UnLoadStage(const std::string& scene_name, bool is_next) {
  StartRoutine(UnLoadStageRoutine(scene_name, is_next));
}

engine::Routine DockrunStageSystem::UnLoadStageRoutine(std::string scene_name, bool is_next) {
  // A second request while a level is being left would build two levels.
  if (is_leaving_) {
    engine::Log::Info("already leaving the level: " + scene_name + " is left once");
    co_return;
  }
  is_leaving_ = true;
  engine::Scene* scene = engine::World::Current()->FindScene(scene_name);
  if (!scene) engine::Log::Info("Scene is not loaded : " + scene_name);
  // Only a scene loaded as a stage is unloaded (a template stage's level names the start-up scene,
  // which must stay); a name that finds none falls back on the stage service's own scene stage, and
  // the level is left either way, so the game never stays under the loading cover.
  StageSystem* stages = StageSystem::instance;
  engine::Scene* stage_scene = StageSystem::IsStageScene(scene) ? scene : stages ? stages->CurrentStageScene() : nullptr;
  const engine::RoutineHandle clearing = StartRoutine(ClearLevel(stage_scene));
  co_await clearing;

  UISystem::ShowUI(U::victory_panel, false);
  UISystem::ShowUI(U::home_panel, true);
  UISystem::ShowUI(U::game_panel, true);
  UISystem::ShowUI(U::truck_control_ui, false);

  // The vehicle mall answers "open_truck_unlock" with ShopLoadNextLevel; without a mall the loop
  // goes on directly.
  if (HasReceivers(UnlockVehicleNames::open_truck_unlock.name))
    Send(UnlockVehicleNames::open_truck_unlock, is_next);
  else
    ShopLoadNextLevel(is_next);
}

engine::Routine DockrunStageSystem::ClearLevel(engine::Scene* stage_scene) {
  Send(N::build_before);
  Call(TruckControlNames::chear_truck_control_list);
  Call(CameraControlSystemNames::set_pause, true);
  Call(TruckSystemNames::delete_destory_truck);

  // What the scene does not take with it goes by itself: a template stage and the level's elements.
  engine::World& world = *engine::World::Current();
  StageSystem* stages = StageSystem::instance;
  auto outside_stage_scene = [stage_scene](engine::GameObject* g) {
    return g && !g->destroying() && (!stage_scene || g->scene() != stage_scene);
  };
  engine::GameObject* elements = Call(L::get_current_elements);
  if (outside_stage_scene(elements)) world.Destroy(elements);
  if (StageItem* stage = stages ? stages->current_stage.Get() : nullptr;
      stage && stage->transform()->parent() == stages->transform() && outside_stage_scene(stage->game_object()))
    world.Destroy(stage->game_object());

  if (stage_scene) {
    auto unloaded = std::make_shared<bool>(false);
    engine::SceneManager::Current()->UnloadSceneAsync(stage_scene, [unloaded] { *unloaded = true; });
    const bool* done = unloaded.get();  // plain in the wait: see docs/engine-core.md
    co_await engine::WaitUntil([done] { return *done; });
  } else {
    co_await engine::WaitFrame();
  }
}

bool DockrunStageSystem::SkipUnplayableLevel(const std::string& level_name) {
  const int32_t id = DockrunSaveSystem::instance->ReadData().level_id;
  if (level_name != LevelName(id)) return false;
  StartRoutine(SkipLevelRoutine(id));
  return true;
}

engine::Routine DockrunStageSystem::SkipLevelRoutine(int32_t id) {
  // What the build made before it failed goes, as when a level is left.
  StageSystem* stages = StageSystem::instance;
  const engine::RoutineHandle clearing = StartRoutine(ClearLevel(stages ? stages->CurrentStageScene() : nullptr));
  co_await clearing;
  DockrunSaveSystem& save = *DockrunSaveSystem::instance;
  if (levels_skipped_ == 0) first_skipped_ = id;
  if (levels_skipped_ >= kMostLevelsSkipped || id >= LevelRange::kLast) {
    // Data this broken is no reason to move the player on: the saved level stays the first one tried.
    engine::Log::Error("no level from " + LevelName(first_skipped_) + " to " + LevelName(id) +
                       " can be played: the player stays at " + LevelName(first_skipped_));
    save.level_id = first_skipped_;
    save.SaveData();
    levels_skipped_ = 0;
    if (DockrunLoadCanvasSystem::instance) DockrunLoadCanvasSystem::instance->FadeIn();
    co_return;
  }
  ++levels_skipped_;
  engine::Log::Warning(LevelName(id) + " cannot be played: going on to " + LevelName(id + 1));
  save.level_id = id + 1;
  save.SaveData();
  BuildLevel();
}

void DockrunStageSystem::CheckLevelType(const std::string& level_type) {
  current_level_type = level_type;
  DockrunSaveSystem& save = *DockrunSaveSystem::instance;
  const bool teach_12 = level_type == "teach_01" || level_type == "teach_02";
  const bool middle_time = level_type == "teach_03" || level_type == "normal" || level_type == "reward";
  if (teach_12 || middle_time) {
    engine::Log::Info("当前关卡类型为" + level_type);
    UISystem::ShowUI(U::teaching_panel, false);
    Send(U::game_ui_hide_all_panels);
    if (middle_time) Send(U::game_ui_set_time_to_middle);
    save.level_status = level_type == "reward" ? "reward" : "normal";
  }
  if (!save.next_level_status.empty()) {
    save.level_status = save.next_level_status;
    save.next_level_status.clear();
  }
}

void DockrunStageSystem::LevelReady() {
  const std::string& type = current_level_type;
  if (type != "teach_01" && type != "teach_02" && type != "teach_03" && type != "normal" && type != "reward") return;
  engine::Log::Info("当前关卡类型为" + type);
  if (type == "teach_01" || type == "teach_02") {
    Send(U::game_ui_show_all_panels);
    Send(U::game_ui_after_animation_end);
    UISystem::ShowUI(U::teaching_panel, true);
    Send(type == "teach_01" ? U::game_ui_on_show_teaching_steering : U::game_ui_on_show_teaching_gears);
  } else if (type == "teach_03") {
    UISystem::ShowUI(U::teaching_panel, true);
    Send(U::game_ui_move_box_time);
  } else if (type == "normal") {
    UISystem::ShowUI(U::teaching_panel, true);
    Send(U::game_ui_move_box_time_without_teaching);
  } else {
    UISystem::ShowUI(U::bonus_panel, true);
    Send(U::game_ui_on_show_bonus_panel);
    Send(U::game_ui_move_box_time_without_teaching);
  }
}

engine::ParentFieldsReflected DockrunStageSystem::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, wait_time_play_ground_vfx);
  DOCKRUN_FIELD(v, wait_time_play_sprik_vfx);
  DOCKRUN_FIELD(v, wait_time_play_endTimeline);
  DOCKRUN_FIELD(v, wait_time_play_panel);
  DOCKRUN_FIELD(v, current_level_type);
  return parents;
}
