/*
 * Logs one line with the frame number and the greeting setting when the module loads; item info of
 * another type gives an empty greeting.
 */
#include "modules/load_modules/StartupProbe.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Log.h"
#include "engine/time/Clock.h"

void StartupProbe::OnLoaded() {
  auto* info = dynamic_cast<ModuleItemInfo*>(item_info.Get());
  engine::Log::Info("load_modules loaded (frame " + std::to_string(engine::Time::frame_count()) + "): " +
                    (info ? info->GetString("greeting") : std::string()));
}

// CorvidDemoLoadModules.cpp defines a function with this same signature, so one program can link
// only one of the two.
void RegisterLoadModulesClasses() { engine::ClassRegistry::Register<StartupProbe>("StartupProbe"); }
