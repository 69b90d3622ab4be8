#pragma once
#include "engine/core/Handle.h"
#include "runtime/BundleInfoSystem.h"
#include "runtime/Variant.h"

namespace engine {
class RectTransform;
}

/// A UI panel: a loadable item on a UI object, shown and hidden by activation.
class UIItem : public BundleItem {
 public:
  /// The panel's screen rectangle; set by OnBuildUI.
  engine::Handle<engine::RectTransform> rect_transform;
  /// Whether OnStart shows or hides the panel.
  bool is_show_when_start = false;

  /// Takes the panel's own screen rectangle and registers the panel with the UI system.
  virtual void OnBuildUI();
  /// Shows or hides the panel as is_show_when_start says.
  virtual void OnStart();
  /// Activates the panel's object.
  virtual void ShowItem();
  /// ShowItem(); the base ignores param.
  virtual void ShowItem(const ParamMap& param);
  /// Deactivates the panel's object.
  virtual void HideItem();
  /// HideItem(), then calls param's "hide_callback" if it holds one: a boxed Callback<void()> or
  /// HideCallback; another kind raises std::invalid_argument.
  virtual void HideItem(const ParamMap& param);
  /// Hides after delay seconds of scaled time, through HideItem(param) when param is set.
  virtual void DelayHideItem(float delay, const ParamMap& param);

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;

 private:
  engine::Routine DelayHide(float delay, ParamMap param);
};
