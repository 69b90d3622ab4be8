/*
 * Fills the class registry with the concrete UI components, pairing each type with a name string.
 */
#include "engine/ui/UiClasses.h"

#include "engine/core/ClassRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

// The strings are separate from the types' own TypeName(), so a renamed class needs both changed.
// LayoutGroup leaves Arrange pure and cannot be created itself, and Selectable appears only
// through its four controls.
void RegisterUiClasses() {
  ClassRegistry::Register<RectTransform>("RectTransform");
  ClassRegistry::Register<Canvas>("Canvas");
  ClassRegistry::Register<CanvasGroup>("CanvasGroup");
  ClassRegistry::Register<Image>("Image");
  ClassRegistry::Register<Text>("Text");
  ClassRegistry::Register<Button>("Button");
  ClassRegistry::Register<Toggle>("Toggle");
  ClassRegistry::Register<Slider>("Slider");
  ClassRegistry::Register<InputField>("InputField");
  ClassRegistry::Register<EventTrigger>("EventTrigger");
  ClassRegistry::Register<EventSystem>("EventSystem");
}

}  // namespace engine
