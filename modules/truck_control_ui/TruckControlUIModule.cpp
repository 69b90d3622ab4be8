#include "modules/truck_control_ui/TruckControlUIModule.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/GameObject.h"
#include "modules/truck_control_ui/TruckControlKeys.h"
#include "modules/truck_control_ui/TruckControlUI.h"

void TruckControlUIModule::OnLoaded() {
  // The keys first, so in each frame they reach the wheel before its spring-back, as touches do.
  auto* keys = game_object()->AddComponent<TruckControlKeys>();
  auto* ui = game_object()->AddComponent<TruckControlUI>();
  ui->OnLoaded(this);
  keys->ui = ui;
}

void RegisterTruckControlUIClasses() {
  engine::ClassRegistry::Register<TruckControlUIModule>("TruckControlUIModule");
  engine::ClassRegistry::Register<TruckControlUI>("TruckControlUI");
  engine::ClassRegistry::Register<TruckControlKeys>("TruckControlKeys");
}
