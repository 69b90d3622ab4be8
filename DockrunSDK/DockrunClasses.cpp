/*
 * Enters the game's component classes in the engine's class registry, each under a text name that
 * matches its C++ name. One function does all of it in a single pass, and the timeline library
 * adds its own classes through a call in the middle. Nothing is kept here: the registry holds the
 * result.
 */
#include "DockrunSDK/DockrunClasses.h"

#include "DockrunSDK/AiCarComponent.h"
#include "DockrunSDK/AirWallComponent.h"
#include "DockrunSDK/ChestItem.h"
#include "DockrunSDK/CollisionSystem.h"
#include "DockrunSDK/DockrunFireWorks.h"
#include "DockrunSDK/DockrunLoadCanvasSystem.h"
#include "DockrunSDK/DockrunReportSystem.h"
#include "DockrunSDK/MaterialItemInfo.h"
#include "DockrunSDK/DockrunSaveSystem.h"
#include "DockrunSDK/DockrunSignalLight.h"
#include "DockrunSDK/DockrunTimeLineGroup.h"
#include "DockrunSDK/DockrunStageSystem.h"
#include "DockrunSDK/ItemComponent.h"
#include "DockrunSDK/ObstacleComponent.h"
#include "DockrunSDK/SpriteItemInfo.h"
#include "DockrunSDK/TimeLineTruckStraightenTheSteeringWheel.h"
#include "DockrunSDK/TruckCollisibleComponent.h"
#include "DockrunSDK/TimeSystem.h"
#include "engine/core/ClassRegistry.h"
#include "engine/timeline/TimelineClasses.h"

// Registering creates no component and sets no instance pointer; CollisionSystem and
// DockrunReportSystem, for example, fill theirs in Awake. A new component class needs both its
// include above and a line here.
void RegisterDockrunClasses() {
  engine::ClassRegistry::Register<DockrunSaveSystem>("DockrunSaveSystem");
  engine::ClassRegistry::Register<DockrunReportSystem>("DockrunReportSystem");
  engine::ClassRegistry::Register<CollisionSystem>("CollisionSystem");
  engine::ClassRegistry::Register<TruckCollisibleComponent>("TruckCollisibleComponent");
  engine::ClassRegistry::Register<MaterialItemInfo>("MaterialItemInfo");
  engine::ClassRegistry::Register<SpriteItemInfo>("SpriteItemInfo");
  // Level entities' markers, set on the level's templates.
  engine::ClassRegistry::Register<CollisibleBase>("CollisibleBase");
  // The car and wall markers have entries of their own beside their base CollisibleBase, because
  // CollisionSystem looks them up by component type: a wall stays in place, while a car is hidden
  // together with its bro.
  engine::ClassRegistry::Register<AiCarComponent>("AiCarComponent");
  engine::ClassRegistry::Register<AirWallComponent>("AirWallComponent");
  engine::ClassRegistry::Register<ObstacleComponent>("ObstacleComponent");
  engine::ClassRegistry::Register<CollectBase>("CollectBase");
  engine::ClassRegistry::Register<ItemComponent>("ItemComponent");
  // Level shows and the signal light.
  engine::RegisterTimelineClasses();
  engine::ClassRegistry::Register<DockrunTimeLineGroup>("DockrunTimeLineGroup");
  // The text is the registered name, spelling included, so changing a letter of it registers the
  // class under a different name.
  engine::ClassRegistry::Register<TimelineReciver>("TimelineReciver");
  engine::ClassRegistry::Register<TimeLineTruckStraightenTheSteeringWheel>("TimeLineTruckStraightenTheSteeringWheel");
  engine::ClassRegistry::Register<DockrunSignalLight>("DockrunSignalLight");
  // The level loop's singletons and effects.
  engine::ClassRegistry::Register<DockrunStageSystem>("DockrunStageSystem");
  engine::ClassRegistry::Register<TimeSystem>("TimeSystem");
  engine::ClassRegistry::Register<DockrunLoadCanvasSystem>("DockrunLoadCanvasSystem");
  engine::ClassRegistry::Register<DockrunFireWorks>("DockrunFireWorks");
  engine::ClassRegistry::Register<ChestItem>("ChestItem");
}
