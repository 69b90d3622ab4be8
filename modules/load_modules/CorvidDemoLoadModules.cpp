#include "modules/load_modules/CorvidDemoLoadModules.h"

#include "DockrunSDK/DockrunReportSystem.h"
#include "DockrunSDK/DockrunSaveSystem.h"
#include "DockrunSDK/DockrunStageSystem.h"
#include "ads_behavior/AdsBehaviorNames.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Log.h"
#include "modules/level_system/LevelSystemNames.h"
#include "modules/truck_control/TruckControlNames.h"
#include "modules/truck_control_ui/TruckControlUINames.h"
#include "modules/truck_system/TruckSystemNames.h"
#include "runtime/BundleInfoSystem.h"
#include "runtime/ConfigSystem.h"
#include "runtime/MsgSystem.h"
#include "runtime/WireCalls.h"

void CorvidDemoLoadModules::OnLoaded() { StartRoutine(LoadModules()); }

std::string CorvidDemoLoadModules::Setting(const std::string& name) const {
  const auto* info = dynamic_cast<const ModuleItemInfo*>(item_info.Get());
  return info ? info->GetString(name) : std::string();
}

void CorvidDemoLoadModules::BuildAllConfig() {
  for (const auto& item : BundleInfoSystem::instance->GetBundleInfoItemsByType("Config"))
    ConfigSystem::instance->RegistConfigItem(item->name, item->data);
  MsgSystem::instance->SendMsg(MsgString::build_all_config_finish, EmptyContent());
}

engine::Routine CorvidDemoLoadModules::LoadModules() {
  ModuleSystem& modules = *ModuleSystem::instance;
  // 0: configuration, then the ads and analytics module, whose receivers the next steps reach.
  BuildAllConfig();
  modules.LoadModule(AdsBehaviorNames::ads_behavior);
  co_await engine::WaitFrame();

  // 1: the social analytics service.
  Send(AdsBehaviorNames::behavior_system_facebook_init);
  co_await engine::WaitFrame();

  // 2: the attribution service, with its token table.
  {
    const std::string token = Setting("adjust_token_andriod");
    auto item = BundleInfoSystem::instance->GetBundleInfoItem(AdsBehaviorNames::adjust_config, "Config");
    if (!item) throw std::runtime_error(std::string("the catalogue has no \"") + AdsBehaviorNames::adjust_config + "\" configuration");
    engine::TextAsset* table = BundleInfoSystem::LoadKeyedText(item->data);
    if (!table) throw std::runtime_error("configuration file '" + item->data + "' not found");
    Send(AdsBehaviorNames::behavior_system_adjust_init, token, table->text);
  }
  co_await engine::WaitFrame();

  // 3: the ad-mediation service, the player's record, and the driving modules.
  Send(AdsBehaviorNames::ads_system_max_init, Setting("ad_sdk_key"), Setting("ad_unit_in_android"),
       Setting("ad_unit_rw_android"), Setting("ad_unit_open_android"));
  DockrunSaveSystem& save = *DockrunSaveSystem::instance;
  save.StartUpdateData();
  save.UpdateData();
  // An unreadable record says nothing about a first launch: the player may have years in it.
  if (save.total_logintimes <= 0 && !save.IsFileHeld(DockrunSaveSystem::kGameDataFile)) {
    DockrunReportSystem::Instance->ProgressRes();
    save.is_first = true;
  }
  for (const char* name : {TruckControlNames::truck_control, TruckSystemNames::truck_system, LevelSystemNames::level_system,
                           "camera_control_system", "truck_game_logic", TruckControlUINames::truck_control_ui})
    modules.LoadModule(name);
  co_await engine::WaitFrame();

  // 4: the game's panels and the debug tools.
  modules.LoadModule("game_ui");
  modules.LoadModule("debug_system");
  co_await engine::WaitFrame();

  // 5: the level list.
  Call(LevelSystemNames::build_config);
  co_await engine::WaitFrame();

  // 6: sound, vibration, unlocks, effects and road-point reports.
  for (const char* name : {"audio_logic", "vibrate_logic", "unlock_vehicle", "effect_control", "truck_report_logic"})
    modules.LoadModule(name);
  co_await engine::WaitFrame();

  // 7: count the login, save, build the saved level and report the login.
  save.total_logintimes += 1;
  if (DockrunStageSystem::start_level_override > 0) {
    // dockrun --level N: the level is saved first, so the build (which reads the file) starts there.
    save.level_id = DockrunStageSystem::start_level_override;
    DockrunStageSystem::start_level_override = 0;
  }
  save.SaveData();
  if (DockrunStageSystem::instance) DockrunStageSystem::instance->BuildLevel();
  engine::Log::Info("start-up done: login " + std::to_string(save.total_logintimes) + ", level " +
                    std::to_string(save.level_id));
  DockrunReportSystem::Instance->ProgressLogin();
}

void RegisterLoadModulesClasses() {
  engine::ClassRegistry::Register<CorvidDemoLoadModules>("CorvidDemoLoadModules");
}
