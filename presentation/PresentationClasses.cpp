/*
 * Ties the presentation component classes to the string names under which the engine's class
 * registry holds them, in one function that has to run before anything looks these classes up by
 * name.
 */
#include "presentation/PresentationClasses.h"

#include "engine/core/ClassRegistry.h"
#include "presentation/AdOverlayPanel.h"
#include "presentation/AudioSystem.h"
#include "presentation/CameraItem.h"
#include "presentation/CameraSystem.h"
#include "presentation/ColorSystem.h"
#include "presentation/LayerSystem.h"
#include "presentation/SpriteSystem.h"
#include "presentation/StageItem.h"
#include "presentation/StageItemInfo.h"
#include "presentation/StageSystem.h"
#include "presentation/DonotDestory.h"
#include "presentation/DrawSphere.h"
#include "presentation/FlowLayoutGroup.h"
#include "presentation/LookAtCamera.h"
#include "presentation/MultiClickButton.h"
#include "presentation/NetworkSystem.h"
#include "presentation/NoDrawingRayCast.h"
#include "presentation/UIItemInfo.h"
#include "presentation/UISystem.h"

// The name is passed apart from the type, so renaming a class in C++ leaves its registered name as
// it was until the string is edited too. Plain structs such as LayerData or SpriteItem are not
// registered: they are reached through the reflected fields of the component that owns them.
void RegisterPresentationClasses() {
  using engine::ClassRegistry;
  ClassRegistry::Register<UISystem>("UISystem");
  // UIItem, like CommonUIInfo and AudioSourceItem below, has no include named after it; its
  // declaration arrives through one of the other headers.
  ClassRegistry::Register<UIItem>("UIItem");
  ClassRegistry::Register<UIItemInfo>("UIItemInfo");
  ClassRegistry::Register<CommonUIInfo>("CommonUIInfo");
  ClassRegistry::Register<AdOverlayPanel>("AdOverlayPanel");
  ClassRegistry::Register<CameraSystem>("CameraSystem");
  ClassRegistry::Register<CameraItem>("CameraItem");
  ClassRegistry::Register<StageSystem>("StageSystem");
  ClassRegistry::Register<StageItem>("StageItem");
  ClassRegistry::Register<StageItemInfo>("StageItemInfo");
  ClassRegistry::Register<ColorSystem>("ColorSystem");
  ClassRegistry::Register<SpriteSystem>("SpriteSystem");
  ClassRegistry::Register<LayerSystem>("LayerSystem");
  ClassRegistry::Register<AudioSystem>("AudioSystem");
  ClassRegistry::Register<AudioSourceItem>("AudioSourceItem");
  ClassRegistry::Register<NetworkSystem>("NetworkSystem");
  ClassRegistry::Register<DonotDestory>("DonotDestory");
  ClassRegistry::Register<DrawSphere>("DrawSphere");
  ClassRegistry::Register<LookAtCamera>("LookAtCamera");
  ClassRegistry::Register<MultiClickButton>("MultiClickButton");
  ClassRegistry::Register<NoDrawingRayCast>("NoDrawingRayCast");
  ClassRegistry::Register<FlowLayoutGroup>("FlowLayoutGroup");
}
