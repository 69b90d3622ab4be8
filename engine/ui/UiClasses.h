#pragma once

namespace engine {

/// Registers the UI components (RectTransform, Canvas, CanvasGroup, Image, Text, Button, Toggle,
/// Slider, InputField, EventTrigger, EventSystem) with the class registry.
void RegisterUiClasses();

}  // namespace engine
