#pragma once
#include <string>
#include <vector>

#include "ads_behavior/AdsBehaviorClasses.h"
#include "ads_behavior/AdsSystem.h"
#include "ads_behavior/BehaviorSystem.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "runtime/APISystem.h"
#include "runtime/BundleInfoSystem.h"
#include "runtime/ModuleSystem.h"
#include "runtime/MsgSystem.h"
#include "runtime/RuntimeClasses.h"
#include "tests/support/TestEngine.h"

namespace test {

/// The framework singletons and the two facades over the game's own data, as the start-up scene has them.
struct AdsFramework {
  TestEngine engine;
  engine::AssetStore& store = engine->assets();
  engine::SceneManager& scenes = engine->scenes();
  AdsFramework() {
    RegisterRuntimeClasses();
    RegisterAdsBehaviorClasses();
    engine.Service<MsgSystem>("MsgSystem");
    engine.Service<APISystem>("APISystem");
    engine.Service<BundleInfoSystem>("BundleInfoSystem");
    engine.Service<ModuleSystem>("ModuleSystem");
    engine.Service<AdsSystem>("AdsSystem");
    engine.Service<BehaviorSystem>("BehaviorSystem");
    BundleInfoSystem::instance->ReadBundleInfo("catalogue/main.json");
  }
  /// Loads the module "ads_behavior" from the game's catalogue.
  void LoadModule() { ModuleSystem::instance->LoadModule("ads_behavior"); }
  template <class T>
  T* Find() const {
    for (const auto& item : ModuleSystem::instance->module_items)
      if (item)
        if (T* found = item->GetComponent<T>()) return found;
    return nullptr;
  }
};

}  // namespace test
